/*
 * Allocates large buffers aligned to huge pages and hints the kernel to back them so on Linux.
 */
#include "client/huge_pages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qor::client {

void AdviseHugePages(void* p, std::size_t n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  auto begin = reinterpret_cast<std::uintptr_t>(p);
  // Rounds the start up and the end down: 3 MB to 7 MB advises only 4 MB to 6 MB.
  std::uintptr_t first = (begin + kHugePageSize - 1) & ~(kHugePageSize - 1);
  std::uintptr_t last = (begin + n) & ~(kHugePageSize - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)p;
  (void)n;
#endif
}

char* AllocateLarge(std::size_t n) {
  // Zero bytes still request one, so nullptr means only failure.
  if (n < kHugePageSize) return static_cast<char*>(std::malloc(n == 0 ? 1 : n));
#if defined(_WIN32)
  // No transparent huge pages (large pages need a privilege): ordinary memory.
  return static_cast<char*>(std::malloc(n));
#else
  void* p = nullptr;
  if (posix_memalign(&p, kHugePageSize, n) != 0) return nullptr;
  AdviseHugePages(p, n);
  return static_cast<char*>(p);
#endif
}

}  // namespace qor::client
