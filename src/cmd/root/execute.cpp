#include "cmd/root/execute.h"

#include <unistd.h>

#include <csignal>
#include <iostream>

namespace qor::cmd::root {

int Main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv, argv + argc);
  cmdutil::IOStreams io;
  io.in = &std::cin;
  io.out = &std::cout;
  io.err = &std::cerr;
  io.inIsTerminal = isatty(0) == 1;
  io.outIsTerminal = isatty(1) == 1;
  io.errIsTerminal = isatty(2) == 1;
  io.inFd = 0;
  int status = Execute(args, io, cmdutil::Environment::FromProcess());
  std::cout.flush();
  return status;
}

int Execute(const std::vector<std::string>& args, cmdutil::IOStreams io, cmdutil::Environment env) {
  cmdutil::Factory f(io, std::move(env));
  if (!args.empty()) f.programPath = args[0];
  *f.io.out << "qor-cli\n";
  return 0;
}

}  // namespace qor::cmd::root
