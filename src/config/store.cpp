#include "config/store.h"

#include <set>
#include <utility>
#include <vector>

#include "config/atomic_file.h"
#include "config/file_lock.h"
#include "text/ascii.h"

namespace qor::config {

Result<std::string> DefaultPath(const sys::Environment& env) {
  const std::string value = env.Get(std::string(kConfigPathVar));
  std::string explicitPath(text::TrimASCIISpace(value));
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

namespace {

bool holdsPlainTokens(const File& file) {
  for (const auto& [name, profile] : file.Profiles) {
    if (profile && !text::TrimASCIISpace(profile->Token).empty()) return true;
  }
  return false;
}

}  // namespace

Result<File> Store::readFile() const {
  auto content = readFileIfExists(Path);
  if (!content) return FailWrap(content.error(), "read config");
  if (!*content || (*content)->empty()) return File{};
  auto decoded = decodeFile(**content);
  if (!decoded) return FailWrap(decoded.error(), "parse config " + Path);
  return decoded;
}

Result<File> Store::Load() {
  auto file = readFile();
  if (!file) return Fail(file.error());
  file->normalize();
  if (holdsPlainTokens(*file)) {
    // Moving the tokens rewrites the file: read it again under the lock first.
    auto lock = FileLock::Acquire(lockPath());
    if (!lock) return Fail(lock.error());
    file = readFile();
    if (!file) return Fail(file.error());
    file->normalize();
    if (auto r = autoMigrateLegacyTokens(*file); !r) return Fail(r.error());
  }
  if (auto r = hydrateCredentials(*file); !r) return Fail(r.error());
  loaded_ = *file;
  return file;
}

Result<void> Store::writeConfigFile(File& file) {
  file.normalize();
  if (auto r = makeDirs(dirName(Path), 0700); !r) return FailWrap(r.error(), "create config dir");
  auto json = encodeFile(file);
  if (!json) return FailWrap(json.error(), "marshal config");
  if (auto r = WriteFileAtomic(Path, *json, 0600); !r) return FailWrap(r.error(), "write config");
  return {};
}

namespace {

// While a save runs, the profiles whose token this run took from QOR_CLI_TOKEN hold the token
// their store holds instead, so the save neither stores the variable's token nor takes the
// profile as changed for it; afterwards they hold the variable's token again.
class StoredTokensInPlace {
 public:
  explicit StoredTokensInPlace(File& file) {
    for (auto& [name, p] : file.Profiles) {
      if (!p || !p->tokenFromEnvironment) continue;
      swapped_.push_back({&*p, std::move(p->Token)});
      p->Token = std::move(p->storedToken);
      p->storedToken.clear();
      p->tokenFromEnvironment = false;
    }
  }
  ~StoredTokensInPlace() {
    for (auto& [p, token] : swapped_) {
      p->storedToken = std::move(p->Token);
      p->Token = std::move(token);
      p->tokenFromEnvironment = true;
    }
  }
  StoredTokensInPlace(const StoredTokensInPlace&) = delete;
  StoredTokensInPlace& operator=(const StoredTokensInPlace&) = delete;

 private:
  std::vector<std::pair<Profile*, std::string>> swapped_;
};

}  // namespace

Result<void> Store::Save(File& file) {
  StoredTokensInPlace stored(file);
  return saveChanges(file);
}

Result<void> Store::saveChanges(File& file) {
  file.normalize();
  if (auto r = makeDirs(dirName(Path), 0700); !r) return FailWrap(r.error(), "create config dir");
  auto lock = FileLock::Acquire(lockPath());
  if (!lock) return Fail(lock.error());
  auto onDisk = readFile();
  if (!onDisk) return Fail(onDisk.error());

  // This run's changes: the profiles that differ from what Load returned (all of them for a file
  // this store did not load). Other profiles are written as they are on disk now, so what other
  // processes saved since Load stays.
  std::set<std::string> changed;
  for (const auto& [name, profile] : file.Profiles) {
    if (loaded_) {
      auto before = loaded_->Profiles.find(name);
      if (before != loaded_->Profiles.end() && before->second == profile) continue;
    }
    changed.insert(name);
  }

  // Tokens first, so the file never names a reference that its store lacks.
  for (const std::string& name : changed) {
    if (std::optional<Profile>& p = file.Profiles.at(name)) {
      if (auto r = storeCredential(name, *p); !r) return Fail(r.error());
    }
  }
  File copy = std::move(*onDisk);
  // Plain tokens that an older version wrote meanwhile are moved out like Load moves them.
  for (auto& [name, p] : copy.Profiles) {
    if (!p || changed.contains(name) || text::TrimASCIISpace(p->Token).empty()) continue;
    if (auto r = storeCredential(name, *p); !r) return Fail(r.error());
  }
  if (!loaded_ || file.CurrentProfile != loaded_->CurrentProfile) {
    copy.CurrentProfile = file.CurrentProfile;
  }
  if (loaded_) {
    for (const auto& [name, profile] : loaded_->Profiles) {
      if (!file.Profiles.contains(name)) copy.Profiles.erase(name);
    }
  }
  // Keys a newer version wrote: those on disk now are the latest.
  if (copy.keptKeys.empty()) copy.keptKeys = file.keptKeys;
  for (const std::string& name : changed) {
    std::optional<Profile>& slot = copy.Profiles[name];
    std::optional<boost::json::object> kept;
    if (slot) kept = std::move(slot->keptKeys);
    slot = file.Profiles.at(name);
    if (slot && kept) slot->keptKeys = std::move(*kept);
  }
  copy.normalize();
  for (auto& [name, p] : copy.Profiles) {
    if (p) p->Token.clear();
  }

  auto json = encodeFile(copy);
  if (!json) return FailWrap(json.error(), "marshal config");
  if (auto r = WriteFileAtomic(Path, *json, 0600); !r) return FailWrap(r.error(), "write config");
  loaded_ = file;
  return {};
}

}  // namespace qor::config
