// Where the configuration file lives, and loading and saving it with its tokens.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/credential_store.h"
#include "config/file.h"
#include "errors/error.h"
#include "sys/iostreams.h"

namespace qor::config {

// Environment variables read by the store.
inline constexpr std::string_view kConfigPathVar = "QOR_CLI_CONFIG";
inline constexpr std::string_view kCredentialBackendVar = "QOR_CLI_CREDENTIAL_BACKEND";
inline constexpr std::string_view kCredentialFileVar = "QOR_CLI_CREDENTIAL_FILE";
// Read by the commands: the profile when --profile is not given, and this run's token for the
// active profile (never stored).
inline constexpr std::string_view kProfileVar = "QOR_CLI_PROFILE";
inline constexpr std::string_view kTokenVar = "QOR_CLI_TOKEN";

// The configuration path: QOR_CLI_CONFIG trimmed, used as it stands, when not empty; else
// $HOME/.config/qor-cli/config.json. Fails with "resolve home dir: ..." when HOME is unset.
Result<std::string> DefaultPath(const sys::Environment& env);

// The configuration file at Path. Tokens go to the credential store that QOR_CLI_CREDENTIAL_BACKEND
// names ("keyring" or "file"), else to the one the profile records, else to the keyring (the
// file for a program whose path ends in ".test"); a keyring that refuses a token hands it to
// the credentials file (QOR_CLI_CREDENTIAL_FILE, else credentials.json beside Path).
//
// Processes share the files: every change of them (Save, the migration in Load, the credentials
// file's own changes) holds the lock file "<Path>.lock" (FileLock), reads the files again under
// it and changes only what this run changed, so parallel commands never lose each other's work.
// Reading needs no lock: files are only ever replaced whole, and a token is stored before the
// reference that points at it is written.
class Store {
 public:
  // env is the run's environment (the variables above, DBUS_SESSION_BUS_ADDRESS);
  // programPath is argv[0].
  Store(std::string path, sys::Environment env, std::string programPath = "qor-cli")
      : Path(std::move(path)), Env(std::move(env)), ProgramPath(std::move(programPath)) {}

  // The normalised configuration with every profile's token fetched from its store. A missing
  // or empty file gives a file with the one profile "default" (nothing is written). A file
  // with plain tokens from older versions gets them moved to a credential store and is
  // rewritten without them. A profile whose token its store does not hold, or whose keyring
  // cannot be read, is loaded without a token, with one warning line on Warnings. Fails with
  // "read config: ...", "parse config <path>: ..." (the file is left untouched), the lock's error,
  // or the credential errors ("load token for profile \"p\" from file store: parse credential file
  // <path>:
  // ...", "auto-migrate token for profile \"p\": ...", "unsupported credential backend ...").
  Result<File> Load();

  // Normalises file in place and, holding the lock, reads the configuration file again and
  // writes it back with this run's changes (the profiles that differ from what Load returned,
  // or every profile of a file that this store did not load; the current profile when it was
  // changed), keeping whatever other processes saved meanwhile. The changed profiles' tokens
  // are stored in (or, after ClearAuth, deleted from) their credential store first, and their
  // TokenRef/TokenStore recorded in file; the configuration file, which holds no token, is
  // then replaced atomically (mode 0600, directory 0700). Fails with "create config dir: ...",
  // the lock's error, "read config: ...", "parse config <path>: ...", "save token for profile
  // \"p\":
  // ...", "delete token for profile \"p\" from file store: ...", "marshal config: ..." or
  // "write config: ..."; on failure the previous configuration file is left as it was. A token
  // taken from QOR_CLI_TOKEN (Profile::UseEnvironmentToken) is never stored: the profile keeps
  // the token its store holds.
  Result<void> Save(File& file);

  // Normalises file and writes it as it stands (no credential step, no lock: the caller holds
  // it), with Save's messages.
  Result<void> writeConfigFile(File& file);

  // The store for a profile's token (backend choice above). Fails with "unsupported
  // credential backend \"<name>\" for profile \"<profile>\"" for names other than "keyring"
  // and "file" (compared exactly).
  Result<std::unique_ptr<credentialStore>> credentialStoreForProfile(const std::string& name,
                                                                     const Profile& profile) const;

  // QOR_CLI_CREDENTIAL_FILE trimmed, else credentials.json in the directory of Path.
  std::string credentialFilePath() const;

  // The lock file that guards changes of the configuration: Path and ".lock".
  std::string lockPath() const { return Path + ".lock"; }

  // Saves token through store; when the keyring refuses it, through the credentials file.
  // Returns the name of the store that holds it. Fails with the store's error, or for the
  // keyring "keyring unavailable (<keyring error>) and file fallback failed: <file error>".
  Result<std::string> saveTokenWithFallback(credentialStore& store, const std::string& ref,
                                            const std::string& token) const;

  // The credential steps of Load and Save. hydrateCredentials writes its warnings to Warnings.
  // storeCredential stores the trimmed Token of the profile called name (giving it a TokenRef
  // when it has none) or, after ClearAuth, deletes its stored token and clears TokenRef and
  // TokenStore; it records the store that holds the token in TokenStore.
  Result<void> hydrateCredentials(File& file) const;
  Result<void> storeCredential(const std::string& name, Profile& profile) const;
  Result<void> autoMigrateLegacyTokens(File& file);

  std::string Path;
  sys::Environment Env;
  std::string ProgramPath;
  // Where Load reports profiles that it loads without their token; nowhere when null.
  std::ostream* Warnings = nullptr;

 private:
  // The configuration file as it is on disk, normalised: empty (no profiles) when it is missing
  // or empty. Fails with "read config: ..." or "parse config <path>: ...".
  Result<File> readFile() const;
  // The file to write: onDisk with the profiles (and current profile) that live changed since
  // Load; the names of those profiles in changed.
  File mergeChanges(File onDisk, const File& live, std::vector<std::string>& changed) const;
  // Save, with the tokens from QOR_CLI_TOKEN out of the way.
  Result<void> saveChanges(File& file);

  // The file as Load returned it or Save last wrote it, to tell this run's changes apart.
  std::optional<File> loaded_;
};

}  // namespace qor::config
