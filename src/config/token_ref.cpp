/*
 * Derives a repeatable reference for a profile from its config path and name, so the same pair
 * gives the same text.
 */
#include <openssl/evp.h>

#include "config/credential_store.h"

namespace qor::config {

std::string tokenRef(std::string_view configPath, std::string_view profileName) {
  std::string input = fmt::format("{}:{}", configPath, profileName);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(input.data(), input.size(), digest, &len, EVP_sha256(), nullptr);
  std::string out = "profile-";
  // Eight digest bytes give 16 hex digits, 24 characters with the prefix.
  for (unsigned int i = 0; i < 8 && i < len; ++i)
    out += fmt::format("{:02x}", digest[i]);
  return out;
}

}  // namespace qor::config
