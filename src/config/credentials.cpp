// The credential steps of loading and saving: backend choice, fallback, hydration, storing or
// deleting a profile's token on save, and the migration of plain tokens from older files.
#include "config/atomic_file.h"
#include "config/file_credential_store.h"
#include "config/keyring_store.h"
#include "config/store.h"
#include "text/ascii.h"
#include "text/quote.h"

namespace qor::config {

std::string Store::credentialFilePath() const {
  const std::string value = Env.Get(std::string(kCredentialFileVar));
  std::string fromEnv(text::TrimASCIISpace(value));
  if (!fromEnv.empty()) return fromEnv;
  return joinPath(dirName(Path), "credentials.json");
}

Result<std::unique_ptr<credentialStore>> Store::credentialStoreForProfile(
    const std::string& name, const Profile& profile) const {
  const std::string chosen = Env.Get(std::string(kCredentialBackendVar));
  std::string backend(text::TrimASCIISpace(chosen));
  if (backend.empty()) backend = std::string(text::TrimASCIISpace(profile.TokenStore));
  if (backend.empty()) {
    backend = ProgramPath.ends_with(".test") ? std::string(kFileStoreName)
                                             : std::string(kKeyringStoreName);
  }
  if (backend == kFileStoreName) {
    return std::make_unique<fileCredentialStore>(credentialFilePath());
  }
  if (backend == kKeyringStoreName) return std::make_unique<keyringStore>(Env);
  return Failf("unsupported credential backend {} for profile {}", text::Quote(backend),
               text::Quote(name));
}

Result<std::string> Store::saveTokenWithFallback(credentialStore& store, const std::string& ref,
                                                 const std::string& token) const {
  auto saved = store.SaveToken(ref, token);
  if (saved) return store.Name();
  if (store.Name() != kKeyringStoreName) return Fail(saved.error());
  fileCredentialStore fallback(credentialFilePath());
  if (auto r = fallback.SaveToken(ref, token); !r) {
    return Fail(
        WrapMessage(r.error(), fmt::format("keyring unavailable ({}) and file fallback failed: {}",
                                           saved.error().message(), r.error().message())));
  }
  return fallback.Name();
}

Result<void> Store::hydrateCredentials(File& file) const {
  for (auto& [name, profile] : file.Profiles) {
    if (!profile || !text::TrimASCIISpace(profile->Token).empty() ||
        text::TrimASCIISpace(profile->TokenRef).empty()) {
      continue;
    }
    auto store = credentialStoreForProfile(name, *profile);
    if (!store) return Fail(store.error());
    auto token = (*store)->LoadToken(profile->TokenRef);
    if (token) {
      profile->Token = std::string(text::TrimASCIISpace(*token));
      continue;
    }
    std::string message = fmt::format("load token for profile {} from {} store: {}",
                                      text::Quote(name), (*store)->Name(), token.error().message());
    // A store that holds no such token, or a keyring that cannot be reached, leaves this profile
    // signed out; it must not keep the user from every other profile, or from signing in again.
    // A credentials file that cannot be read or parsed still fails: signing in could not store
    // a token in it either, and it may hold the tokens of other profiles.
    if (FindCause<TokenNotFound>(token.error()) == nullptr &&
        (*store)->Name() != kKeyringStoreName) {
      return Fail(WrapMessage(token.error(), message));
    }
    if (Warnings != nullptr) {
      *Warnings << "warning: " << message << "; sign in again with qor-cli --profile "
                << text::Quote(name) << " auth login\n";
    }
  }
  return {};
}

Result<void> Store::storeCredential(const std::string& name, Profile& profile) const {
  if (profile.deleteStoredToken) {
    auto store = credentialStoreForProfile(name, profile);
    if (!store) return Fail(store.error());
    if (!text::TrimASCIISpace(profile.TokenRef).empty()) {
      if (auto r = (*store)->DeleteToken(profile.TokenRef); !r) {
        return Fail(WrapMessage(
            r.error(), fmt::format("delete token for profile {} from {} store: {}",
                                   text::Quote(name), (*store)->Name(), r.error().message())));
      }
    }
    profile.deleteStoredToken = false;
    profile.TokenRef.clear();
    profile.TokenStore.clear();
  }
  // A token set after a sign-out in the same run (a new login) is stored like any other.
  std::string token(text::TrimASCIISpace(profile.Token));
  if (token.empty()) return {};
  if (text::TrimASCIISpace(profile.TokenRef).empty()) profile.TokenRef = tokenRef(Path, name);
  auto store = credentialStoreForProfile(name, profile);
  if (!store) return Fail(store.error());
  auto holder = saveTokenWithFallback(**store, profile.TokenRef, token);
  if (!holder) {
    return Fail(WrapMessage(
        holder.error(),
        fmt::format("save token for profile {}: {}", text::Quote(name), holder.error().message())));
  }
  profile.TokenStore = *holder;
  return {};
}

Result<void> Store::autoMigrateLegacyTokens(File& file) {
  bool migrated = false;
  // A plain token beside a reference is moved as well: the rewritten file holds no token, so
  // leaving it out would lose it.
  for (auto& [name, profile] : file.Profiles) {
    if (!profile || text::TrimASCIISpace(profile->Token).empty()) continue;
    auto store = credentialStoreForProfile(name, *profile);
    if (!store) return Fail(store.error());
    if (text::TrimASCIISpace(profile->TokenRef).empty()) profile->TokenRef = tokenRef(Path, name);
    auto holder = saveTokenWithFallback(**store, profile->TokenRef, profile->Token);
    if (!holder) {
      return Fail(
          WrapMessage(holder.error(), fmt::format("auto-migrate token for profile {}: {}",
                                                  text::Quote(name), holder.error().message())));
    }
    profile->TokenStore = *holder;
    migrated = true;
  }
  if (!migrated) return {};
  File copy = file.DeepCopy();
  for (auto& [name, profile] : copy.Profiles) {
    if (profile && !profile->TokenRef.empty()) profile->Token.clear();
  }
  return writeConfigFile(copy);
}

}  // namespace qor::config
