// Where the configuration file lives, and loading and saving it with its tokens.
#pragma once

#include <memory>
#include <string>

#include "cmdutil/iostreams.h"
#include "config/credential_store.h"
#include "config/file.h"
#include "errors/error.h"

namespace qor::config {

// Environment variables read by the store.
inline constexpr std::string_view kConfigPathVar = "QOR_CLI_CONFIG";
inline constexpr std::string_view kCredentialBackendVar = "QOR_CLI_CREDENTIAL_BACKEND";
inline constexpr std::string_view kCredentialFileVar = "QOR_CLI_CREDENTIAL_FILE";

// The configuration path: QOR_CLI_CONFIG trimmed, used as it stands, when not empty; else
// $HOME/.config/qor-cli/config.json. Fails with "resolve home dir: ..." when HOME is unset.
Result<std::string> DefaultPath(const cmdutil::Environment& env);

// The configuration file at Path. Tokens go to the credential store that QOR_CLI_CREDENTIAL_BACKEND
// names ("keyring" or "file"), else to the one the profile records, else to the keyring (the
// file for a program whose path ends in ".test"); a keyring that refuses a token hands it to
// the credentials file (QOR_CLI_CREDENTIAL_FILE, else credentials.json beside Path).
class Store {
 public:
  // env is the run's environment (the variables above, DBUS_SESSION_BUS_ADDRESS);
  // programPath is argv[0].
  Store(std::string path, cmdutil::Environment env, std::string programPath = "qor-cli")
      : Path(std::move(path)), Env(std::move(env)), ProgramPath(std::move(programPath)) {}

  // The normalised configuration with every profile's token fetched from its store. A missing
  // or empty file gives a file with the one profile "default" (nothing is written). A file
  // with plain tokens from older versions gets them moved to a credential store and is
  // rewritten without them. Fails with "read config: ...", "parse config: ..." (the file is
  // left untouched), or the credential errors ("load token for profile \"p\" from keyring
  // store: ...", "auto-migrate token for profile \"p\": ...", "unsupported credential backend
  // ...").
  Result<File> Load();

  // Normalises file in place, stores every profile's token in its credential store (or deletes
  // it after ClearAuth), records TokenRef/TokenStore in file, and replaces the configuration
  // file atomically (mode 0600, directory 0755) with a copy that holds no token. Fails with
  // "create config dir: ...", "save token for profile \"p\": ...", "delete token for profile
  // \"p\" from file store: ...", "marshal config: ..." or "write config: ..."; on failure the
  // previous configuration file is left as it was.
  Result<void> Save(File& file);

  // Normalises file and writes it as it stands (no credential step), with Save's messages.
  Result<void> writeConfigFile(File& file);

  // The store for a profile's token (backend choice above). Fails with "unsupported
  // credential backend \"<name>\" for profile \"<profile>\"" for names other than "keyring"
  // and "file" (compared exactly).
  Result<std::unique_ptr<credentialStore>> credentialStoreForProfile(const std::string& name,
                                                                     const Profile& profile) const;

  // QOR_CLI_CREDENTIAL_FILE trimmed, else credentials.json in the directory of Path.
  std::string credentialFilePath() const;

  // Saves token through store; when the keyring refuses it, through the credentials file.
  // Returns the name of the store that holds it. Fails with the store's error, or for the
  // keyring "keyring unavailable (<keyring error>) and file fallback failed: <file error>".
  Result<std::string> saveTokenWithFallback(credentialStore& store, const std::string& ref,
                                            const std::string& token) const;

  // The credential steps of Load and Save.
  Result<void> hydrateCredentials(File& file) const;
  Result<void> prepareCredentialSnapshot(File& live, File& copy) const;
  Result<void> autoMigrateLegacyTokens(File& file);

  std::string Path;
  cmdutil::Environment Env;
  std::string ProgramPath;
};

}  // namespace qor::config
