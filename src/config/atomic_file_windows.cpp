// Atomic replacement on Windows: a temporary file in the same folder, flushed, then moved over
// the target with MoveFileExW, which replaces it in one step. A reader that holds the target
// open without FILE_SHARE_DELETE makes the move fail for a moment; the move is retried for
// about a second before the failure is reported.
#include "config/atomic_file.h"

#include <windows.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "config/random_id.h"
#include "config/strutil.h"
#include "sys/windows_text.h"

namespace qor::config {

namespace {

// The handle of a temporary file, closed and removed unless released.
class TempFile {
 public:
  TempFile(HANDLE h, std::string name) : h_(h), name_(std::move(name)) {}
  ~TempFile() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    if (!name_.empty()) DeleteFileW(sys::WidePath(name_).c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  HANDLE handle() const { return h_; }
  const std::string& name() const { return name_; }
  // Closes the handle; returns the errno value of a failed close, else 0.
  int close() {
    BOOL ok = CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok ? 0 : sys::ErrnoFromWindows(GetLastError());
  }
  // After a successful move the name belongs to the target.
  void renamed() { name_.clear(); }

 private:
  HANDLE h_;
  std::string name_;
};

int lastErrno() {
  return sys::ErrnoFromWindows(GetLastError());
}

// Whether a failed move may succeed a moment later: the target or the temporary file is open
// elsewhere (a reader, a virus scanner, an indexer).
bool transient(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
         code == ERROR_LOCK_VIOLATION;
}

// The file that path stands for: path itself, or, when path is a symbolic link (a reparse
// point), the file at the end of its chain of links as the system resolves it. A link whose end
// does not exist (yet) is not followed: the new file then replaces the link itself. Fails with
// "readlink <path>: too many levels of symbolic links" for a chain the system gives up on.
Result<std::string> linkTarget(const std::string& path) {
  std::wstring wide = sys::WidePath(path);
  DWORD attrs = GetFileAttributesW(wide.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
      (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return path;
  }
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_CANT_RESOLVE_FILENAME) {
      return Fail(sysError("readlink " + path, ELOOP));
    }
    return path;
  }
  std::wstring buf(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n >= buf.size()) {
    buf.assign(n + 1, L'\0');
    n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  CloseHandle(h);
  if (n == 0 || n >= buf.size()) return path;
  buf.resize(n);
  // The \\?\ form back to the ordinary one ("\\?\UNC\server" to "\\server"): the name shows in
  // messages, and WidePath adds the prefix again where the length needs it.
  if (buf.starts_with(L"\\\\?\\UNC\\")) {
    buf.replace(0, 8, L"\\\\");
  } else if (buf.starts_with(L"\\\\?\\")) {
    buf.erase(0, 4);
  }
  return sys::Narrow(buf);
}

}  // namespace

Result<void> WriteFileAtomic(const std::string& linkPath, std::string_view data, mode_t) {
  // A link stays a link: the file it points to is replaced, in its own folder, so that the move
  // stays atomic.
  auto target = linkTarget(linkPath);
  if (!target) return Fail(Wrap(target.error(), "create temp for " + linkPath));
  const std::string& path = *target;
  std::string dir = dirName(path);
  HANDLE h = INVALID_HANDLE_VALUE;
  std::string tmpName;
  DWORD code = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 16 && h == INVALID_HANDLE_VALUE; ++attempt) {
    tmpName = joinPath(dir, fmt::format(".{}.tmp-{}", baseName(path), randomID().substr(0, 6)));
    // Not shared with anyone until it is complete.
    h = CreateFileW(sys::WidePath(tmpName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      code = GetLastError();
      if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (h == INVALID_HANDLE_VALUE) {
    return Fail(
        Wrap(sysError("open " + tmpName, sys::ErrnoFromWindows(code)), "create temp for " + path));
  }
  TempFile tmp(h, tmpName);

  std::size_t written = 0;
  while (written < data.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - written, 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(tmp.handle(), data.data() + written, chunk, &n, nullptr)) {
      return Fail(Wrap(sysError("write " + tmp.name(), lastErrno()), "write temp for " + path));
    }
    written += n;
  }
  if (!FlushFileBuffers(tmp.handle())) {
    return Fail(Wrap(sysError("sync " + tmp.name(), lastErrno()), "sync temp for " + path));
  }
  if (int err = tmp.close(); err != 0) {
    return Fail(Wrap(sysError("close " + tmp.name(), err), "close temp for " + path));
  }
  // The file's mode has no meaning here: the folder's permissions (the user's profile) apply.
  std::wstring from = sys::WidePath(tmp.name());
  std::wstring to = sys::WidePath(path);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (
      !MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    code = GetLastError();
    if (!transient(code) || std::chrono::steady_clock::now() >= deadline) {
      return Fail(Wrap(sysError("rename " + tmp.name() + " " + path, sys::ErrnoFromWindows(code)),
                       "rename temp to " + path));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  tmp.renamed();
  return {};
}

Result<void> makeDirs(const std::string& dir, mode_t mode) {
  std::wstring wide = sys::WidePath(dir);
  DWORD attrs = GetFileAttributesW(wide.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES) {
    if ((attrs & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
    return Fail(sysError("mkdir " + dir, ENOTDIR));
  }
  std::string parent = dirName(dir);
  // A drive's root ("C:") or a separator alone ends the walk up.
  bool root = parent == dir || parent == "." || parent == "/" || parent == "\\" ||
              (parent.size() == 2 && parent[1] == ':');
  if (!root) {
    if (auto r = makeDirs(parent, mode); !r) return r;
  }
  if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return Fail(sysError("mkdir " + dir, lastErrno()));
  }
  return {};
}

}  // namespace qor::config
