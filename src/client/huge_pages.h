// Large buffers backed by huge pages where the system offers them: one page fault per 2 MB
// instead of one per 4 KB, which matters when a large answer is read and written again.
#pragma once

#include <cstddef>

namespace qor::client {

// The size of a huge page, and the alignment that lets a buffer use them.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Asks the system to back the whole huge pages inside [p, p + n) with huge pages. A hint only:
// does nothing where the system has none or declines. Never fails.
void AdviseHugePages(void* p, std::size_t n);

// n bytes aligned to kHugePageSize with AdviseHugePages applied when n is at least a huge page,
// otherwise plain malloc memory; release with std::free. nullptr when out of memory.
char* AllocateLarge(std::size_t n);

}  // namespace qor::client
