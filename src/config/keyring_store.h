// Tokens in the operating system's credential store: the Secret Service on Linux (through
// libsecret, loaded only when a run touches the keyring), the Credential Manager on Windows.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "config/credential_store.h"
#include "sys/iostreams.h"

namespace qor::config {

// The service name every entry is filed under; the account is the token reference.
inline constexpr std::string_view kKeyringService = "qor-cli";

// The longest secret the store accepts; longer tokens go to the credentials file.
inline constexpr std::size_t kKeyringMaxSecretBytes = 2560;

// How long one keyring operation may take before it counts as unavailable.
inline constexpr std::chrono::milliseconds kKeyringTimeout{2000};

class keyringStore : public credentialStore {
 public:
  // env supplies the session bus address (DBUS_SESSION_BUS_ADDRESS) on Linux.
  explicit keyringStore(sys::Environment env) : env_(std::move(env)) {}

  // A missing entry is success. Fails with "delete token from OS keyring: ...".
  Result<void> DeleteToken(const std::string& ref) override;
  // Fails, also for a missing entry (then with the payload TokenNotFound), with "load token from
  // OS keyring: ...".
  Result<std::string> LoadToken(const std::string& ref) override;
  std::string Name() const override { return std::string(kKeyringStoreName); }
  // Fails with "store token in OS keyring: ..." (also for tokens over 2560 bytes).
  Result<void> SaveToken(const std::string& ref, const std::string& token) override;

 private:
  sys::Environment env_;
};

// The platform's credential store, addressed by service and account. Each call is bounded by
// kKeyringTimeout, never prompts and never starts a bus; an unreachable, locked or silent
// store fails with a message saying why.
namespace keyring {

// Stores secret, replacing an earlier entry.
Result<void> Set(const sys::Environment& env, std::string_view service, std::string_view account,
                 std::string_view secret);
// The secret, or nothing when there is no entry.
Result<std::optional<std::string>> Get(const sys::Environment& env, std::string_view service,
                                       std::string_view account);
// Whether an entry was there to delete.
Result<bool> Delete(const sys::Environment& env, std::string_view service,
                    std::string_view account);

}  // namespace keyring

}  // namespace qor::config
