#include "sys/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "sys/read_file_errors.h"

namespace qor::sys {
namespace {

std::string kindOf(mode_t mode) {
#ifdef S_ISFIFO
  if (S_ISFIFO(mode)) return "a FIFO";
#endif
#ifdef S_ISSOCK
  if (S_ISSOCK(mode)) return "a socket";
#endif
  if (S_ISCHR(mode)) return "a character device";
#ifdef S_ISBLK
  if (S_ISBLK(mode)) return "a block device";
#endif
  return "a special file";
}

// What a link at path points to in the end, in parentheses before more: "(a link to /dev/zero,
// a character device)"; "(a character device)" when path is no link.
std::string described(const std::string& path, const std::string& what) {
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      std::string target = resolved;
      std::free(resolved);
      return "(a link to " + target + ", " + what + ")";
    }
  }
  return "(" + what + ")";
}

// Closes the descriptor when the read ends, however it ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  int flags = O_RDONLY | O_CLOEXEC;
#ifdef O_NONBLOCK
  flags |= O_NONBLOCK;  // a FIFO opens at once instead of waiting for a writer
#endif
  int raw = ::open(path.c_str(), flags);
  if (raw < 0) return std::unexpected(FileErrorOf("open", path, errno));
  Descriptor fd(raw);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(FileErrorOf("read", path, errno));
  if (S_ISDIR(st.st_mode)) return std::unexpected(FileErrorOf("read", path, EISDIR));
  if (!S_ISREG(st.st_mode)) {
    return std::unexpected(
        ReadRefusal(path, "not a regular file " + described(path, kindOf(st.st_mode))));
  }
  auto tooLarge = [&](std::size_t size) {
    return ReadRefusal(path, fmt::format("larger than {} MB {}", maxBytes / (1024 * 1024),
                                         described(path, MegabytesText(size))));
  };
  if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    return std::unexpected(tooLarge(static_cast<std::size_t>(st.st_size)));
  }
#ifdef O_NONBLOCK
  // Reading a regular file never waits; the flag only kept the open from waiting.
  (void)::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
#endif
  std::string content;
  if (st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(FileErrorOf("read", path, errno));
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the limit too.
    if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
      return std::unexpected(tooLarge(content.size() + static_cast<std::size_t>(n)));
    }
    content.append(buf, static_cast<std::size_t>(n));
  }
  return content;
}

Result<std::string> ReadFile(const std::string& path) {
  int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (raw < 0) return std::unexpected(FileErrorOf("open", path, errno));
  Descriptor fd(raw);
  // Some systems let a directory be opened and even read; it never holds a body.
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return std::unexpected(FileErrorOf("read", path, EISDIR));
  }
  std::string content;
  if (S_ISREG(st.st_mode) && st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(FileErrorOf("read", path, errno));
    }
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
  }
  return content;
}

}  // namespace qor::sys
