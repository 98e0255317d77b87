/*
 * Hashes the data in a single libcrypto call and returns the length it reports.
 */
#include "config/sha256.h"

#include <openssl/evp.h>

namespace qor::config {

unsigned int sha256(std::string_view data, unsigned char* digest) {
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(), nullptr);
  return len;
}

}  // namespace qor::config
