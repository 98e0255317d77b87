// The credentials file: tokens by reference in a JSON file of mode 0600.
#pragma once

#include <map>
#include <string>

#include "config/credential_store.h"

namespace qor::config {

struct credentialEntry {
  std::string Token;      // "token"
  std::string UpdatedAt;  // "updated_at" (omitted when empty): RFC 3339 with the local offset
};

// The content of the credentials file: {"entries": {"<ref>": {"token": ..., ...}}}.
struct credentialFile {
  std::map<std::string, credentialEntry> Entries;
};

// A store in the credentials file at path, written atomically like the configuration file
// (two-blank indent, references in ascending order, final newline, mode 0600, directory 0700).
// Each change reads the file again and writes it while holding the lock file "<path>.lock", so
// changes by parallel processes are never lost.
class fileCredentialStore : public credentialStore {
 public:
  explicit fileCredentialStore(std::string path) : path(std::move(path)) {}

  // Clears the entry of ref and rewrites the file; a file without entries is left untouched.
  // Fails with the errors of loadFile, writeFile and FileLock::Acquire.
  Result<void> DeleteToken(const std::string& ref) override;
  // Fails with the errors of loadFile, or "credential ref \"<ref>\" was not found" (with the
  // payload TokenNotFound; also when the file does not exist).
  Result<std::string> LoadToken(const std::string& ref) override;
  std::string Name() const override { return std::string(kFileStoreName); }
  // Sets the entry of ref to token and the current time and rewrites the file; an entry that
  // holds token already is left untouched (the file is not written). Fails with
  // "create credential dir: ..." and the errors of loadFile, writeFile and FileLock::Acquire.
  Result<void> SaveToken(const std::string& ref, const std::string& token) override;

  // The file's entries: none when it is missing or empty. Fails with "credential file path is
  // empty", "read credential file: ..." or "parse credential file <path>: ..." (the file is never
  // changed by a failed read).
  Result<credentialFile> loadFile() const;
  // Writes data. Fails with "create credential dir: ...", "marshal credential file: ..." or
  // "write credential file: ...".
  Result<void> writeFile(const credentialFile& data) const;

  std::string path;
};

}  // namespace qor::config
