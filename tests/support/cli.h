// Runs the program in-process with captured streams, as a process would see it.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/root/execute.h"
#include "sys/iostreams.h"

namespace qor::testing {

// The arguments of a run as one line, for a test's trace.
inline std::string JoinArgs(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args)
    out += a + " ";
  return out;
}

// What a run says on standard error when the spec directory ./specs replaces the built-in
// catalogue.
inline const std::string kLocalSpecsNotice =
    "using spec files from ./specs instead of the built-in catalogue\n";

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs `qor-cli <args...>` (args exclude the program name) with the given environment and
// standard input. The program path defaults to "qor-cli".
// setup, when given, adjusts the run's Factory first (browser opener, poll interval, terminal
// flags).
inline RunResult RunCLI(const std::vector<std::string>& args, sys::Environment env = {},
                        const std::string& input = "", const std::string& program = "qor-cli",
                        const std::function<void(cmdutil::Factory&)>& setup = {}) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  sys::IOStreams io;
  io.in = &in;
  io.out = &out;
  io.err = &err;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  RunResult r;
  r.status = cmd::root::Execute(argv, io, std::move(env), setup);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace qor::testing
