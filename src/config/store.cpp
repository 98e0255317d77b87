#include "config/store.h"

#include "config/atomic_file.h"
#include "config/strutil.h"

namespace qor::config {

Result<std::string> DefaultPath(const cmdutil::Environment& env) {
  std::string explicitPath(trimSpace(env.Get(std::string(kConfigPathVar))));
  if (!explicitPath.empty()) return explicitPath;
#if defined(_WIN32)
  std::string home = env.Get("USERPROFILE");
  if (home.empty()) return Fail("resolve home dir: %USERPROFILE% is not defined");
#else
  std::string home = env.Get("HOME");
  if (home.empty()) return Fail("resolve home dir: $HOME is not defined");
#endif
  return joinPath(joinPath(joinPath(home, ".config"), "qor-cli"), "config.json");
}

Result<File> Store::Load() {
  auto content = readFileIfExists(Path);
  if (!content) return FailWrap(content.error(), "read config");
  File file;
  bool fresh = !*content || (*content)->empty();
  if (fresh) {
    file.CurrentProfile = std::string(kDefaultProfileName);
    Profile p;
    p.Name = file.CurrentProfile;
    file.Profiles.emplace(file.CurrentProfile, std::move(p));
  } else {
    auto decoded = decodeFile(**content);
    if (!decoded) return FailWrap(decoded.error(), "parse config");
    file = std::move(*decoded);
  }
  file.normalize();
  if (!fresh) {
    if (auto r = autoMigrateLegacyTokens(file); !r) return Fail(r.error());
  }
  if (auto r = hydrateCredentials(file); !r) return Fail(r.error());
  return file;
}

Result<void> Store::writeConfigFile(File& file) {
  file.normalize();
  if (auto r = makeDirs(dirName(Path)); !r) return FailWrap(r.error(), "create config dir");
  auto json = encodeFile(file);
  if (!json) return FailWrap(json.error(), "marshal config");
  if (auto r = WriteFileAtomic(Path, *json, 0600); !r) return FailWrap(r.error(), "write config");
  return {};
}

Result<void> Store::Save(File& file) {
  file.normalize();
  if (auto r = makeDirs(dirName(Path)); !r) return FailWrap(r.error(), "create config dir");
  File copy = file.DeepCopy();
  if (auto r = prepareCredentialSnapshot(file, copy); !r) return Fail(r.error());
  auto json = encodeFile(copy);
  if (!json) return FailWrap(json.error(), "marshal config");
  if (auto r = WriteFileAtomic(Path, *json, 0600); !r) return FailWrap(r.error(), "write config");
  return {};
}

}  // namespace qor::config
