#include "text/bulk_storage.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace qor::text {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kFirstBlock = std::size_t{16} << 10;
// The most the arena takes in ordinary blocks before it turns to huge pages: a small list never
// pays for a huge page it barely uses (the first touch of one costs about as much as that of
// forty ordinary pages).
constexpr std::size_t kOrdinaryTotal = std::size_t{256} << 10;

class BulkResource final : public boost::json::memory_resource {
 public:
  BulkResource() = default;
  BulkResource(const BulkResource&) = delete;
  BulkResource& operator=(const BulkResource&) = delete;
  ~BulkResource() override {
    for (const auto& b : blocks_) {
      if (b.mapped) {
#if defined(_WIN32)
        ::VirtualFree(b.data, 0, MEM_RELEASE);
#else
        ::munmap(b.data, b.size);
#endif
      } else {
        ::operator delete(b.data);
      }
    }
  }

 private:
  struct Block {
    void* data;
    std::size_t size;
    bool mapped;
  };

  void* do_allocate(std::size_t n, std::size_t align) override {
    if (void* p = take(n, align)) return p;
    grow(n + align);
    return take(n, align);
  }
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const boost::json::memory_resource& other) const noexcept override {
    return this == &other;
  }

  void* take(std::size_t n, std::size_t align) {
    void* p = std::align(align, n, next_, left_);
    if (p == nullptr) return nullptr;
    next_ = static_cast<char*>(p) + n;
    left_ -= n;
    return p;
  }

  void grow(std::size_t need) {
    Block b{};
    std::size_t size = blocks_.empty() ? kFirstBlock : blocks_.back().size * 2;
    while (size < need)
      size *= 2;
    if (taken_ + size <= kOrdinaryTotal) {
      b = {::operator new(size), size, false};
    } else {
      b = mapHuge((need + kHugePage - 1) / kHugePage * kHugePage);
    }
    blocks_.push_back(b);
    taken_ += b.size;
    next_ = b.data;
    left_ = b.size;
  }

  // size bytes of fresh memory aligned to a huge page: a larger mapping trimmed at both ends.
  static Block mapHuge(std::size_t size) {
#if defined(_WIN32)
    // No transparent huge pages: committed ordinary pages, aligned to 64 KB.
    void* data = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (data == nullptr) throw std::bad_alloc();
    return {data, size, true};
#else
    std::size_t length = size + kHugePage;
    void* raw = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    auto start = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    if (std::size_t tail = start + length - (aligned + size); tail > 0)
      ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* data = reinterpret_cast<void*>(aligned);
    // Advice only: without transparent huge pages the block stays ordinary memory, which is then
    // better faulted in whole by one call (about half the cost of 512 first touches).
    if (::madvise(data, size, MADV_HUGEPAGE) != 0 || hugePagesOff())
      ::madvise(data, size, MADV_POPULATE_WRITE);
    return {data, size, true};
#endif
  }

#if !defined(_WIN32)
  // Whether the system gives no transparent huge pages, even when asked.
  static bool hugePagesOff() {
    static const bool off = [] {
      char text[64] = {};
      int fd = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
      if (fd < 0) return true;
      ssize_t n = ::read(fd, text, sizeof text - 1);
      ::close(fd);
      return n <= 0 || std::string_view(text, static_cast<std::size_t>(n)).find("[never]") !=
                           std::string_view::npos;
    }();
    return off;
  }
#endif

  std::vector<Block> blocks_;
  std::size_t taken_ = 0;
  void* next_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace

boost::json::storage_ptr MakeBulkStorage() {
  return boost::json::make_shared_resource<BulkResource>();
}

}  // namespace qor::text
