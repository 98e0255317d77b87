// The per-run context handed to every command: streams, environment, global options and the
// providers that commands build lazily. Built once per run by Execute; tests build their own.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cmdutil/iostreams.h"
#include "errors/error.h"

namespace CLI {
class App;
}

namespace qor::cmdutil {

// The global options, one instance per run, shared by reference with every command.
struct RootOptions {
  std::string Profile;  // --profile: empty means the configuration file's current profile
  std::string Output;   // --output/-o: applied to the output writer before any command runs
};

class Factory {
 public:
  Factory(IOStreams io, Environment env) : io(io), env(std::move(env)) {}

  IOStreams io;
  Environment env;
  RootOptions root;
  // The program path as started (argv[0]).
  std::string programPath = "qor-cli";
  // The clock; tests may replace it.
  std::function<std::chrono::system_clock::time_point()> now = [] {
    return std::chrono::system_clock::now();
  };
  // The error returned by the command that ran, if any (set by the run binding).
  std::optional<Error> runError;
};

}  // namespace qor::cmdutil
