#include "sys/process.h"

#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>

#include "sys/windows_text.h"

namespace qor::sys {
namespace {

// What the console had before the run, put back at its end (the code pages belong to the
// console, not the process: the shell would keep UTF-8 otherwise).
struct ConsoleState {
  UINT outputCP = 0;
  UINT inputCP = 0;
  HANDLE input = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;
  bool hasInputMode = false;
};
ConsoleState saved;

void restoreConsole() {
  if (saved.outputCP != 0) SetConsoleOutputCP(saved.outputCP);
  if (saved.inputCP != 0) SetConsoleCP(saved.inputCP);
  if (saved.hasInputMode) SetConsoleMode(saved.input, saved.inputMode);
}

// Ctrl-C and Ctrl-Break end the run as SIGINT does on POSIX (status 130); a password prompt's
// echo comes back with the saved input mode.
BOOL WINAPI onControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  restoreConsole();
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 130);
  return TRUE;
}

// Standard output written with WriteFile through a buffer of its own: bytes go out as they are,
// and the error of a failed write is kept for LastWriteError (the C library's errno for it is
// EINVAL whatever the cause).
std::atomic<unsigned long> outError{0};

class HandleBuffer final : public std::streambuf {
 public:
  explicit HandleBuffer(HANDLE h) : h_(h) { setp(buf_, buf_ + sizeof buf_); }
  HandleBuffer(const HandleBuffer&) = delete;
  HandleBuffer& operator=(const HandleBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n < static_cast<std::streamsize>(sizeof buf_) - (pptr() - pbase())) {
      traits_type::copy(pptr(), s, static_cast<std::size_t>(n));
      pbump(static_cast<int>(n));
      return n;
    }
    // A long text goes out as it is, behind what was collected before it.
    if (!drain() || !writeAll(s, static_cast<std::size_t>(n))) return 0;
    return n;
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    setp(buf_, buf_ + sizeof buf_);
    return n == 0 || writeAll(buf_, n);
  }
  bool writeAll(const char* s, std::size_t n) {
    while (n > 0) {
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 20));
      DWORD written = 0;
      if (!WriteFile(h_, s, chunk, &written, nullptr)) {
        outError = GetLastError();
        return false;
      }
      s += written;
      n -= written;
    }
    return true;
  }

  HANDLE h_;
  char buf_[1 << 16];
};

}  // namespace

unsigned long LastWriteError(int fd) {
  return fd == 1 ? outError.load() : 0;
}

void PrepareProcess() {
  saved.outputCP = GetConsoleOutputCP();
  saved.inputCP = GetConsoleCP();
  if (saved.outputCP != 0 && saved.outputCP != CP_UTF8) SetConsoleOutputCP(CP_UTF8);
  if (saved.inputCP != 0 && saved.inputCP != CP_UTF8) SetConsoleCP(CP_UTF8);
  saved.input = GetStdHandle(STD_INPUT_HANDLE);
  saved.hasInputMode = saved.input != INVALID_HANDLE_VALUE && saved.input != nullptr &&
                       GetConsoleMode(saved.input, &saved.inputMode) != 0;
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != INVALID_HANDLE_VALUE && out != nullptr) {
    static HandleBuffer buffer(out);
    std::cout.rdbuf(&buffer);
  }
  SetConsoleCtrlHandler(onControl, TRUE);
}

std::vector<std::string> ProcessArguments(int argc, char** argv) {
  int n = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    args.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

bool IsTerminal(int fd) {
  DWORD std = fd == 0 ? STD_INPUT_HANDLE : fd == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
  if (fd < 0 || fd > 2) return false;
  HANDLE h = GetStdHandle(std);
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

void EndProcess(int status) {
  restoreConsole();
  std::_Exit(status);
}

}  // namespace qor::sys
