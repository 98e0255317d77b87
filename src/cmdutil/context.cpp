/*
 * Turns the --profile value, the environment and the configuration file into the context a command
 * runs with. LoadConfigContext loads the file, lets ChooseProfile name a profile, refuses an
 * unknown one where the command may not create it, and applies the environment token before
 * handing over store and file together. The Require functions then check a profile before it is
 * used.
 */
#include "cmdutil/context.h"

#include "text/ascii.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::cmdutil {

ProfileChoice ChooseProfile(const Factory& f, const std::string& profileName) {
  // Trimming serves only the blank test; the given name is returned with its blanks.
  if (!text::TrimSpace(profileName).empty()) return {profileName, false};
  const std::string fromEnv = f.env.Get(std::string(config::kProfileVar));
  std::string name(text::TrimSpace(fromEnv));
  if (name.empty()) return {};
  return {std::move(name), true};
}

Error ProfileNotFound(const ProfileChoice& choice, const config::File& file) {
  std::string names;
  for (const auto& [name, profile] : file.Profiles) {
    names += (names.empty() ? "" : ", ") + text::Quote(name);
  }
  return Error(fmt::format(
      "profile {}{} does not exist (profiles: {}); sign in with `qor-cli --profile {} auth "
      "login` to create it",
      text::Quote(choice.name), choice.fromEnvironment ? " (from QOR_CLI_PROFILE)" : "", names,
      text::Quote(choice.name)));
}

Result<ConfigContext> LoadConfigContext(Factory& f, const std::string& profileName,
                                        ProfileUse use) {
  auto path = config::DefaultPath(f.env);
  if (!path) return std::unexpected(path.error());
  config::Store store(*path, f.env, f.programPath);
  if (!f.configWarningsShown) store.Warnings = f.io.err;
  auto file = store.Load();
  if (!file) return std::unexpected(file.error());
  // Set only after a successful load, so a failed one leaves warnings on for the next try.
  f.configWarningsShown = true;
  const ProfileChoice choice = ChooseProfile(f, profileName);
  // An empty name is not refused here: ActiveProfile below then picks the file's own choice.
  if (!choice.name.empty() && use == ProfileUse::Existing &&
      !file->Profiles.contains(choice.name)) {
    return Fail(ProfileNotFound(choice, *file));
  }
  auto [name, profile] = file->ActiveProfile(choice.name);
  const std::string envToken = f.env.Get(std::string(config::kTokenVar));
  profile->UseEnvironmentToken(envToken);
  // Read before file is moved into the result, since profile was obtained from it.
  const bool fromEnv = profile->tokenFromEnvironment;
  return ConfigContext{std::move(store), std::move(*file), name, fromEnv};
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
