// Where profile tokens are kept between runs: the operating system's credential store
// ("keyring") or a JSON credentials file beside the configuration ("file").
#pragma once

#include <string>
#include <string_view>

#include "errors/error.h"

namespace qor::config {

inline constexpr std::string_view kKeyringStoreName = "keyring";
inline constexpr std::string_view kFileStoreName = "file";

// The payload of a LoadToken error when the store is readable but holds no token under the
// reference, as opposed to a store that cannot be read (FindCause<TokenNotFound> tells them
// apart).
struct TokenNotFound {};

// The interface every token store implements. References are opaque keys (see tokenRef).
class credentialStore {
 public:
  virtual ~credentialStore() = default;
  // Removes the token under ref; a missing entry is not an error.
  virtual Result<void> DeleteToken(const std::string& ref) = 0;
  // The token under ref, trimmed; fails when the store does not hold ref (with the payload
  // TokenNotFound) or cannot be read.
  virtual Result<std::string> LoadToken(const std::string& ref) = 0;
  // "keyring" or "file".
  virtual std::string Name() const = 0;
  // Stores token under ref, replacing any earlier one.
  virtual Result<void> SaveToken(const std::string& ref, const std::string& token) = 0;
};

// The reference of a profile's token: "profile-" and the first 16 lower-case hex digits of
// the SHA-256 of "<configPath>:<profileName>". Stable per configuration path and profile.
std::string tokenRef(std::string_view configPath, std::string_view profileName);

}  // namespace qor::config
