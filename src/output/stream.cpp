#include "output/stream.h"

#include <poll.h>
#include <sys/stat.h>

namespace qor::output {
namespace {

// Whether fd is a pipe or socket whose reading end is closed. A write to it fails with EPIPE,
// and poll reports an error (pipe) or a hang-up (socket) on it.
bool readerGone(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) return false;
  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, 0) != 1) return false;
  return (p.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace

Result<void> WriteAll(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) return Fail(Error::WithPayload("write output failed", WriteFailed{}));
  return {};
}

Delivery FinishOutput(std::ostream& out, int fd) {
  out.flush();
  if (out) return Delivery::Delivered;
  return readerGone(fd) ? Delivery::ReaderGone : Delivery::Failed;
}

}  // namespace qor::output
