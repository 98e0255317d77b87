/*
 * Turns bytes from one platform-specific random call into hex text, or builds the identifier from
 * the clock when that call reports failure.
 */
#include "config/random_id.h"

#include <chrono>

#include <fmt/format.h>

#if defined(_WIN32)
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#else
#include <unistd.h>
#endif

namespace qor::config {

namespace {

bool systemRandom(unsigned char* buf, std::size_t n) {
#if defined(_WIN32)
  return BCRYPT_SUCCESS(
      BCryptGenRandom(nullptr, buf, static_cast<ULONG>(n), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
#else
  // getentropy fills the whole buffer or fails, and accepts at most 256 bytes a call.
  return getentropy(buf, n) == 0;
#endif
}

}  // namespace

std::string randomID() {
  unsigned char buf[16];
  if (!systemRandom(buf, sizeof buf)) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return fmt::format("qor-cli-{}", ns);
  }
  std::string out;
  out.reserve(32);
  // The zero padding keeps the length fixed: byte 10 becomes "0a", not "a".
  for (unsigned char b : buf)
    out += fmt::format("{:02x}", b);
  return out;
}

}  // namespace qor::config
