/*
 * Takes the lock by polling: Acquire opens the file, retries TryLock with growing pauses until it
 * succeeds or the deadline passes, and hands the open handle to the returned FileLock. That object
 * then owns the handle, and closing it is what releases the lock.
 */
#include "config/file_lock.h"

#include <algorithm>
#include <thread>

namespace qor::config {

Result<FileLock> FileLock::Acquire(const std::string& path, std::chrono::milliseconds timeout) {
  auto handle = lockfile::Open(path);
  if (!handle) return Fail(handle.error());
  FileLock lock(kNoHandle);
  // Owns the handle from here on, so every way out closes it.
  struct Closer {
    std::intptr_t h;
    ~Closer() {
      if (h != kNoHandle) lockfile::Close(h);
    }
  } closer{*handle};

  auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    auto taken = lockfile::TryLock(*handle, path);
    if (!taken) return Fail(taken.error());
    if (*taken) break;
    auto now = std::chrono::steady_clock::now();
    // Checked after a try, so even a zero timeout makes one attempt.
    if (now >= deadline) {
      return Failf("configuration is locked by another qor-cli process (waited {}s for {})",
                   std::chrono::duration<double>(timeout).count(), path);
    }
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    // The pauses grow as 1, 2, 4, 8, 16 and then 20 ms.
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  lock.handle_ = closer.h;
  // Disarms the closer; otherwise returning would close the handle and drop the lock just taken.
  closer.h = kNoHandle;
  return lock;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (handle_ != kNoHandle) lockfile::Close(handle_);
    handle_ = other.handle_;
    other.handle_ = kNoHandle;
  }
  return *this;
}

FileLock::~FileLock() {
  if (handle_ != kNoHandle) lockfile::Close(handle_);
}

}  // namespace qor::config
