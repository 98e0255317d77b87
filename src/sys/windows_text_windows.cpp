/*
 * Converts text between UTF-8 and UTF-16, shapes paths for the wide file functions, and turns
 * Windows error codes into errno values or messages. Both conversions call the system twice, first
 * for the length and then for the text. WidePath builds on Widen and adds the long-path prefix
 * only where the length calls for it.
 */
#include "sys/windows_text.h"

#include <windows.h>

#include <cerrno>

#include <fmt/format.h>

namespace qor::sys {

std::wstring Widen(std::string_view s) {
  if (s.empty()) return {};
  // With an explicit input length the count includes no terminating null, so out gets exactly the
  // converted text.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::string Narrow(std::wstring_view s) {
  if (s.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::wstring WidePath(std::string_view path) {
  std::wstring w = Widen(path);
  for (wchar_t& c : w) {
    if (c == L'/') c = L'\\';
  }
  // The threshold of 240 UTF-16 units lies below MAX_PATH (260). A path that already has the
  // prefix must not get a second one.
  if (w.size() < 240 || w.starts_with(L"\\\\?\\")) return w;
  // The backslash is required: "C:x" is relative to the current folder of drive C and has to be
  // made absolute below.
  bool drive = w.size() >= 3 && w[1] == L':' && w[2] == L'\\';
  bool unc = w.starts_with(L"\\\\");
  if (!drive && !unc) {
    // Relative: made absolute first (the long form takes no relative parts).
    DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (n == 0) return w;
    // The first call returns the size with the terminating null, the second the length without it,
    // so the resize drops the null.
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
    full.resize(n);
    w = std::move(full);
    drive = w.size() >= 3 && w[1] == L':';
    unc = !drive && w.starts_with(L"\\\\");
    if (!drive && !unc) return w;
  }
  // The two leading backslashes are replaced: \\server\share\f becomes \\?\UNC\server\share\f.
  if (unc) return L"\\\\?\\UNC\\" + w.substr(2);
  return L"\\\\?\\" + w;
}

// Many codes fold into one errno value, so the distinction between, say, a missing file and a bad
// network path is lost to the caller.
int ErrnoFromWindows(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    default:
      return EIO;
  }
}

std::string WindowsErrorText(unsigned long code) {
  char* text = nullptr;
  // The system allocates the buffer and stores its address in text, hence the cast and the
  // LocalFree. Inserts are ignored because no arguments are passed for placeholders such as %1.
  DWORD len = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string reason = len > 0 && text != nullptr ? std::string(text, len) : "";
  if (text != nullptr) LocalFree(text);
  // Strips the whole tail in whatever order it comes: "Access is denied.\r\n" becomes "Access is
  // denied".
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  // Also reached when the message held nothing but stripped characters, so the result is never
  // empty.
  if (reason.empty()) reason = fmt::format("error {}", code);
  return reason;
}

}  // namespace qor::sys
