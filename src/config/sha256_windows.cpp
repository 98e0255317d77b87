/*
 * Hashes through an algorithm provider and a hash object, releasing whichever of them was opened
 * before returning.
 */
#include "config/sha256.h"

#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

namespace qor::config {

unsigned int sha256(std::string_view data, unsigned char* digest) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
    return 0;
  }
  BCRYPT_HASH_HANDLE hash = nullptr;
  // The chain stops at the first failure, so no later step uses a hash that was not created.
  bool ok =
      BCRYPT_SUCCESS(BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0)) &&
      BCRYPT_SUCCESS(BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())),
                                    static_cast<ULONG>(data.size()), 0)) &&
      BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, 32, 0));
  // hash is still null when creation failed.
  if (hash != nullptr) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(alg, 0);
  return ok ? 32 : 0;
}

}  // namespace qor::config
