/*
 * Turns a profile name into a loaded configuration bundled with the name of its active profile,
 * and checks that profile before a service is called.
 */
#include "cmdutil/context.h"

#include "text/utf8.h"

namespace qor::cmdutil {

Result<ConfigContext> LoadConfigContext(Factory& f, const std::string& profileName) {
  auto path = config::DefaultPath(f.env);
  if (!path) return std::unexpected(path.error());
  config::Store store(*path, f.env, f.programPath);
  if (!f.configWarningsShown) store.Warnings = f.io.err;
  auto file = store.Load();
  if (!file) return std::unexpected(file.error());
  // Set only after a successful load, so a failed attempt leaves the warnings enabled for the next
  // one.
  f.configWarningsShown = true;
  auto [name, profile] = file->ActiveProfile(profileName);
  (void)profile;
  return ConfigContext{std::move(store), std::move(*file), name};
}

Result<void> RequireBaseURL(const config::Profile* profile) {
  if (profile == nullptr) return Fail("profile is nil");
  return {};
}

Result<void> RequireToken(const config::Profile* profile) {
  if (profile == nullptr || text::TrimSpace(profile->Token).empty()) {
    return Fail("token is empty, run `qor-cli auth login` or `qor-cli auth token-import` first");
  }
  return {};
}

}  // namespace qor::cmdutil
