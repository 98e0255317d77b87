/*
 * Maps process setup, arguments, terminal test and exit onto single library calls; the ignored
 * SIGPIPE is inherited by child processes too.
 */
#include "sys/process.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace qor::sys {

void PrepareProcess() {
  std::signal(SIGPIPE, SIG_IGN);
}

std::vector<std::string> ProcessArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

bool IsTerminal(int fd) {
  return isatty(fd) == 1;
}

void EndProcess(int status) {
  std::_Exit(status);
}

}  // namespace qor::sys
