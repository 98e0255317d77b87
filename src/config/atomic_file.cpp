#include "config/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "config/strutil.h"
#include "sys/read_file.h"

namespace qor::config {

namespace {

// The file descriptor of a temporary file, closed and removed unless released.
class TempFile {
 public:
  TempFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  // After close() the descriptor is -1 and after renamed() the name is empty, so a completed write
  // leaves nothing to undo here.
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  // Closes the descriptor; returns the errno value of a failed close, else 0.
  int close() {
    int rc = ::close(fd_);
    // Cleared even when the close failed, because closing the same number again could hit a
    // descriptor opened since.
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }
  // After a successful rename the name belongs to the target.
  void renamed() { name_.clear(); }

 private:
  int fd_;
  std::string name_;
};

void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename has happened either way
  ::close(fd);
}

}  // namespace

std::string dirName(std::string_view path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  std::string_view dir = path.substr(0, slash);
  // Repeated slashes collapse: "a//b" gives "a". For "/b" the part before the slash is empty,
  // which becomes "/" below.
  while (dir.size() > 1 && dir.back() == '/')
    dir.remove_suffix(1);
  return dir.empty() ? "/" : std::string(dir);
}

std::string baseName(std::string_view path) {
  auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string joinPath(std::string_view dir, std::string_view name) {
  if (dir.empty() || dir == ".") return std::string(name);
  if (dir.back() == '/') return fmt::format("{}{}", dir, name);
  return fmt::format("{}/{}", dir, name);
}

// The file that path stands for: path itself, or the end of the chain of symbolic links that
// starts at it (a link relative to the directory of the link), which need not exist yet. Fails
// with "readlink <path>: ..." and, for a chain of more than 40 links, "... too many levels of
// symbolic links".
Result<std::string> linkTarget(const std::string& path) {
  std::string p = path;
#ifndef _WIN32
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    if (hops == 40) return Fail(sysError("readlink " + path, ELOOP));
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n < 0) return Fail(sysError("readlink " + p, errno));
    if (static_cast<std::size_t>(n) >= target.size())
      return Fail(sysError("readlink " + p, ENAMETOOLONG));
    target.resize(static_cast<std::size_t>(n));
    p = target.starts_with('/') ? target : joinPath(dirName(p), target);
  }
#endif
  return p;
}

Result<void> WriteFileAtomic(const std::string& linkPath, std::string_view data, mode_t mode) {
  // A link (a dotfile manager's) stays a link: the file it points to is replaced, in its own
  // directory, so that the rename stays atomic.
  auto target = linkTarget(linkPath);
  if (!target) return Fail(Wrap(target.error(), "create temp for " + linkPath));
  const std::string& path = *target;
  std::string dir = dirName(path);
  std::string tmpl = joinPath(dir, fmt::format(".{}.tmp-XXXXXX", baseName(path)));
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) {
    return Fail(Wrap(sysError("open " + tmpl, errno), "create temp for " + path));
  }
  TempFile tmp(fd, tmpl);

  std::size_t written = 0;
  while (written < data.size()) {
    ssize_t n = ::write(tmp.fd(), data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(Wrap(sysError("write " + tmp.name(), errno), "write temp for " + path));
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(tmp.fd()) != 0) {
    return Fail(Wrap(sysError("sync " + tmp.name(), errno), "sync temp for " + path));
  }
  if (int err = tmp.close(); err != 0) {
    return Fail(Wrap(sysError("close " + tmp.name(), err), "close temp for " + path));
  }
  if (::chmod(tmp.name().c_str(), mode) != 0) {
    return Fail(Wrap(sysError("chmod " + tmp.name(), errno), "chmod temp for " + path));
  }
  if (::rename(tmp.name().c_str(), path.c_str()) != 0) {
    return Fail(
        Wrap(sysError("rename " + tmp.name() + " " + path, errno), "rename temp to " + path));
  }
  tmp.renamed();
  syncDirectory(dir);
  return {};
}

Result<std::optional<std::string>> readFileIfExists(const std::string& path) {
  auto content = sys::ReadRegularFile(path, sys::kOwnFileLimit);
  if (content) return std::optional<std::string>(std::move(*content));
  const auto* why = content.error().payload<sys::FileError>();
  if (why != nullptr && why->Op == "open" && why->Code == ENOENT) {
    return std::optional<std::string>();
  }
  return std::unexpected(content.error());
}

Result<void> makeDirs(const std::string& dir, mode_t mode) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return Fail(sysError("mkdir " + dir, ENOTDIR));
  }
  std::string parent = dirName(dir);
  // Parents come first: "a/b/c" makes "a", then "a/b", then "a/b/c". The recursion ends at an
  // existing directory, "." or "/".
  if (parent != dir && parent != "." && parent != "/") {
    if (auto r = makeDirs(parent, mode); !r) return r;
  }
  // EEXIST is accepted because another process may create the directory between the stat above and
  // this call.
  if (::mkdir(dir.c_str(), mode) != 0 && errno != EEXIST) {
    return Fail(sysError("mkdir " + dir, errno));
  }
  return {};
}

}  // namespace qor::config
