#include "sys/process.h"

#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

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

}  // namespace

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
