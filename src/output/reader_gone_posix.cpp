#include "output/reader_gone.h"

#include <poll.h>
#include <sys/stat.h>

namespace qor::output {

// A write to such a descriptor fails with EPIPE, and poll reports an error (pipe) or a hang-up
// (socket) on it.
bool ReaderGone(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) return false;
  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, 0) != 1) return false;
  return (p.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace qor::output
