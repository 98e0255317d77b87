// An exclusive advisory lock between processes on a lock file beside the files it guards, so
// that read-modify-write cycles of the configuration and credentials files do not interleave.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "errors/error.h"

namespace qor::config {

// How long a run waits for another process to release a lock before it gives up.
inline constexpr std::chrono::milliseconds kFileLockTimeout{10000};

// Held from Acquire until destroyed; the operating system also releases it when the process
// ends, however it ends. The lock file itself stays in place.
class FileLock {
 public:
  // Creates the lock file at path when missing (mode 0600; its directory must exist) and takes
  // the lock, waiting up to timeout while another process, or another FileLock of this process,
  // holds it. Fails with "configuration is locked by another qor-cli process (waited <n>s for
  // <path>)" when the wait runs out, or "lock <path>: <reason>" when the file cannot be opened
  // or locked.
  static Result<FileLock> Acquire(const std::string& path,
                                  std::chrono::milliseconds timeout = kFileLockTimeout);

  FileLock(FileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  explicit FileLock(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

// The platform half of FileLock (file_lock_posix.cpp, file_lock_windows.cpp).
namespace lockfile {

// Opens the lock file at path, creating it when missing. Fails with "lock <path>: <reason>".
Result<std::intptr_t> Open(const std::string& path);
// Tries to take the exclusive lock without waiting: true when taken, false while another
// holder has it. Fails with "lock <path>: <reason>" on other errors.
Result<bool> TryLock(std::intptr_t handle, const std::string& path);
// Closes the handle, which releases the lock.
void Close(std::intptr_t handle);

}  // namespace lockfile

}  // namespace qor::config
