// Lock files on POSIX systems: flock(2) on an open descriptor, released by close or exit.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "config/file_lock.h"
#include "config/strutil.h"

namespace qor::config::lockfile {

Result<std::intptr_t> Open(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fail(sysError("lock " + path, errno));
  return static_cast<std::intptr_t>(fd);
}

Result<bool> TryLock(std::intptr_t handle, const std::string& path) {
  for (;;) {
    if (::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) return Fail(sysError("lock " + path, errno));
  }
}

void Close(std::intptr_t handle) {
  ::close(static_cast<int>(handle));
}

}  // namespace qor::config::lockfile
