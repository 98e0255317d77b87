// Lock files on Windows: LockFileEx on the first byte of an open handle, released by closing
// the handle or by the end of the process.
#include <windows.h>

#include "config/file_lock.h"

namespace qor::config::lockfile {

namespace {

std::wstring widen(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

Error lastError(const std::string& path) {
  DWORD code = GetLastError();
  char* text = nullptr;
  DWORD len = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string reason = len > 0 && text != nullptr ? std::string(text, len) : "";
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  if (reason.empty()) reason = fmt::format("error {}", code);
  return Error(fmt::format("lock {}: {}", path, reason));
}

}  // namespace

Result<std::intptr_t> Open(const std::string& path) {
  HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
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
