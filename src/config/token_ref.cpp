#if defined(_WIN32)
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#else
#include <openssl/evp.h>
#endif

#include "config/credential_store.h"

namespace qor::config {

namespace {

// SHA-256 of data into digest (32 bytes); the number of bytes written.
unsigned int sha256(std::string_view data, unsigned char* digest) {
#if defined(_WIN32)
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
    return 0;
  }
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok =
      BCRYPT_SUCCESS(BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0)) &&
      BCRYPT_SUCCESS(BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())),
                                    static_cast<ULONG>(data.size()), 0)) &&
      BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, 32, 0));
  if (hash != nullptr) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(alg, 0);
  return ok ? 32 : 0;
#else
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(), nullptr);
  return len;
#endif
}

}  // namespace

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
