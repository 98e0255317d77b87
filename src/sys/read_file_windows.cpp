#include "sys/read_file.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>

#include <fmt/format.h>

#include "sys/read_file_errors.h"
#include "sys/windows_text.h"

namespace qor::sys {
namespace {

// Closes the handle when the read ends, however it ends.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { CloseHandle(h_); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// Shared for writing and deleting: a writer that replaces the file meanwhile is not refused.
// Backup semantics let a folder be opened, so that it is reported as one. A symbolic link or a
// junction is followed.
HANDLE openForReading(const std::string& path) {
  return CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What kind of thing a handle that is no disk file stands for.
std::string kindOf(DWORD type) {
  if (type == FILE_TYPE_PIPE) return "a pipe";
  if (type == FILE_TYPE_CHAR) return "a character device";
  return "a special file";
}

// The path of the open file as the system names it, without the \\?\ prefix ("\\?\UNC\server"
// back to "\\server"); empty when the system cannot tell.
std::string finalPath(HANDLE h) {
  std::wstring buf(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n >= buf.size()) {
    buf.assign(n + 1, L'\0');
    n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  if (n == 0 || n >= buf.size()) return {};
  buf.resize(n);
  if (buf.starts_with(L"\\\\?\\UNC\\")) {
    buf.replace(0, 8, L"\\\\");
  } else if (buf.starts_with(L"\\\\?\\")) {
    buf.erase(0, 4);
  }
  return Narrow(buf);
}

// What a link at path points to in the end, in parentheses before more: "(a link to C:\x\big.json,
// 300.0 MB)"; "(300.0 MB)" when path is no link (no reparse point).
std::string described(const std::string& path, HANDLE h, const std::string& what) {
  DWORD attrs = GetFileAttributesW(WidePath(path).c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    if (std::string target = finalPath(h); !target.empty()) {
      return "(a link to " + target + ", " + what + ")";
    }
  }
  return "(" + what + ")";
}

}  // namespace

Result<std::string> ReadFile(const std::string& path) {
  HANDLE raw = openForReading(path);
  if (raw == INVALID_HANDLE_VALUE) {
    return std::unexpected(FileErrorOf("open", path, ErrnoFromWindows(GetLastError())));
  }
  Handle h(raw);
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(h.get(), &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::unexpected(FileErrorOf("read", path, EISDIR));
  }
  std::string content;
  LARGE_INTEGER size{};
  if (GetFileType(h.get()) == FILE_TYPE_DISK && GetFileSizeEx(h.get(), &size) &&
      size.QuadPart > 0) {
    content.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) {
      DWORD code = GetLastError();
      // The writing end of a pipe closed: the end of the input.
      if (code == ERROR_BROKEN_PIPE) break;
      return std::unexpected(FileErrorOf("read", path, ErrnoFromWindows(code)));
    }
    if (n == 0) break;
    content.append(buf, n);
  }
  return content;
}

Result<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  // Opening a named pipe or a device (NUL, CON) does not wait for the other end; what it is
  // shows in the handle's type.
  HANDLE raw = openForReading(path);
  if (raw == INVALID_HANDLE_VALUE) {
    return std::unexpected(FileErrorOf("open", path, ErrnoFromWindows(GetLastError())));
  }
  Handle h(raw);
  DWORD type = GetFileType(h.get());
  if (type != FILE_TYPE_DISK) {
    return std::unexpected(ReadRefusal(path, "not a regular file (" + kindOf(type) + ")"));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h.get(), &info)) {
    return std::unexpected(FileErrorOf("read", path, ErrnoFromWindows(GetLastError())));
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::unexpected(FileErrorOf("read", path, EISDIR));
  }
  auto tooLarge = [&](std::uint64_t size) {
    return ReadRefusal(path, fmt::format("larger than {} MB {}", maxBytes / (1024 * 1024),
                                         described(path, h.get(), MegabytesText(size))));
  };
  std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > maxBytes) return std::unexpected(tooLarge(size));
  std::string content;
  content.reserve(static_cast<std::size_t>(size));
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) {
      return std::unexpected(FileErrorOf("read", path, ErrnoFromWindows(GetLastError())));
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the limit too.
    if (content.size() + n > maxBytes) return std::unexpected(tooLarge(content.size() + n));
    content.append(buf, n);
  }
  return content;
}

}  // namespace qor::sys
