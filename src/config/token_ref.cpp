/*
 * Derives a repeatable token reference from configuration path and profile name: the first 8
 * digest bytes become 16 hex digits after "profile-".
 */
#include "config/credential_store.h"
#include "config/sha256.h"

namespace qor::config {

std::string tokenRef(std::string_view configPath, std::string_view profileName) {
  std::string input = fmt::format("{}:{}", configPath, profileName);
  unsigned char digest[64];
  unsigned int len = sha256(input, digest);
  std::string out = "profile-";
  for (unsigned int i = 0; i < 8 && i < len; ++i)
    out += fmt::format("{:02x}", digest[i]);
  return out;
}

}  // namespace qor::config
