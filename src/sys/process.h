// The process around a run: its setup, its arguments, its standard streams and its end, one
// implementation per platform.
#pragma once

#include <string>
#include <vector>

namespace qor::sys {

// Prepares the process for one run. POSIX: SIGPIPE is ignored (a closed reader is an error of
// the write). Windows: the console's code pages become UTF-8, the standard streams binary (no
// CRLF translation of data), and Ctrl-C or Ctrl-Break ends the run with status 130, the
// console's input mode (echo) restored. Call once, first.
void PrepareProcess();

// The program's arguments as UTF-8: argv as it is on POSIX, the wide command line on Windows
// (whatever the code page).
std::vector<std::string> ProcessArguments(int argc, char** argv);

// Whether the standard stream fd (0, 1 or 2) is a terminal: isatty on POSIX, a console handle
// (GetConsoleMode) on Windows, where a pipe or file never is.
bool IsTerminal(int fd);

#ifdef _WIN32
// The Windows error of the last failed write to standard output (fd 1) through std::cout, which
// PrepareProcess points at the handle itself; 0 when none failed or for another fd.
unsigned long LastWriteError(int fd);
#endif

// Ends the process with status, without running destructors (the output is flushed by the
// caller); on Windows the console's code pages are put back first.
[[noreturn]] void EndProcess(int status);

}  // namespace qor::sys
