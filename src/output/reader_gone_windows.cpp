#include "output/reader_gone.h"

#include <io.h>
#include <windows.h>

#include "sys/process.h"

namespace qor::output {
namespace {

// The errors of a write to a pipe whose reader has gone: Windows reports ERROR_NO_DATA (the
// pipe is being closed) or ERROR_BROKEN_PIPE, Wine ERROR_PIPE_NOT_CONNECTED.
bool closedPipe(DWORD code) {
  return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace

bool ReaderGone(int fd) {
  if (fd < 0) return false;
  auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_PIPE) return false;
  if (closedPipe(sys::LastWriteError(fd)) || closedPipe(static_cast<DWORD>(_doserrno))) {
    return true;
  }
  // A write of nothing meets the same error while the reader is gone.
  DWORD n = 0;
  char none = 0;
  if (WriteFile(h, &none, 0, &n, nullptr)) return false;
  return closedPipe(GetLastError());
}

}  // namespace qor::output
