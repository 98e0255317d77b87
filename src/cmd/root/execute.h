// The front door: entry resolution, running one command, printing its error, exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cmdutil/factory.h"

namespace qor::cmd::root {

// Runs one command for the process (argv as given, real streams and environment), flushes
// the output and ends the process with the run's exit status.
[[noreturn]] void Main(int argc, char** argv);

// Runs one command in-process. args[0] is the program path. Returns the exit status:
// 0, 1, or 41 when a 401/403 status error stands anywhere in the error chain. Whatever the
// command, its output is flushed and checked before the status is decided: output that was not
// delivered fails the run ("write output failed"), except when io.outFd is a pipe or socket
// whose reader went away: that alone ends the run quietly with status 0. An error is printed on
// io.err as one line, "Error: " and the message with control characters escaped.
int Execute(const std::vector<std::string>& args, sys::IOStreams io, sys::Environment env);

// As Execute, calling setup on the run's Factory before the command tree is built (tests
// replace the browser opener, the poll interval or the terminal flags there).
int Execute(const std::vector<std::string>& args, sys::IOStreams io, sys::Environment env,
            const std::function<void(cmdutil::Factory&)>& setup);

}  // namespace qor::cmd::root
