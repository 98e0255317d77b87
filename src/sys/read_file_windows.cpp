#include "sys/read_file.h"

#include <windows.h>

#include <cerrno>

#include "sys/windows_text.h"

namespace qor::sys {
namespace {

Error fileError(std::string op, const std::string& path, int err) {
  std::string message = op + " " + path + ": " + ErrnoText(err);
  return Error::WithPayload(std::move(message), FileError{std::move(op), path, err});
}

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

}  // namespace

Result<std::string> ReadFile(const std::string& path) {
  // Shared for writing and deleting: a writer that replaces the file meanwhile is not refused.
  // Backup semantics let a folder be opened, so that it is reported as one.
  HANDLE raw = CreateFileW(
      WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    return std::unexpected(fileError("open", path, ErrnoFromWindows(GetLastError())));
  }
  Handle h(raw);
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(h.get(), &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::unexpected(fileError("read", path, EISDIR));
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
      return std::unexpected(fileError("read", path, ErrnoFromWindows(code)));
    }
    if (n == 0) break;
    content.append(buf, n);
  }
  return content;
}

}  // namespace qor::sys
