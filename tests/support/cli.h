// Runs the program in-process with captured streams, as a process would see it.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cmd/root/execute.h"
#include "cmdutil/iostreams.h"

namespace qor::testing {

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs `qor-cli <args...>` (args exclude the program name) with the given environment and
// standard input. The program path defaults to "qor-cli".
inline RunResult RunCLI(const std::vector<std::string>& args, cmdutil::Environment env = {},
                        const std::string& input = "", const std::string& program = "qor-cli") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  cmdutil::IOStreams io;
  io.in = &in;
  io.out = &out;
  io.err = &err;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  RunResult r;
  r.status = cmd::root::Execute(argv, io, std::move(env));
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace qor::testing
