// Lock files on Windows: LockFileEx on the first byte of an open handle, released by closing
// the handle or by the end of the process.
#include <windows.h>

#include "config/file_lock.h"
#include "sys/windows_text.h"

namespace qor::config::lockfile {

namespace {

Error lastError(const std::string& path) {
  return Error(fmt::format("lock {}: {}", path, sys::WindowsErrorText(GetLastError())));
}

}  // namespace

Result<std::intptr_t> Open(const std::string& path) {
  HANDLE h = CreateFileW(sys::WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Fail(lastError(path));
  return reinterpret_cast<std::intptr_t>(h);
}

Result<bool> TryLock(std::intptr_t handle, const std::string& path) {
  OVERLAPPED at{};
  if (LockFileEx(reinterpret_cast<HANDLE>(handle),
                 LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    return true;
  }
  if (GetLastError() == ERROR_LOCK_VIOLATION) return false;
  return Fail(lastError(path));
}

void Close(std::intptr_t handle) {
  CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace qor::config::lockfile
