// The settings of one sandbox run: listening port, data-set size and seed, and the values that
// the stand-in checks (execution-log secret, demo password, SSO redirect target).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace qor::sandbox {

// Number of seeded records per table for the first tenant; the second tenant gets a tenth of
// each (at least 5), so that switching tenants visibly changes the data.
struct DataSizes {
  std::int64_t tasks = 120;
  std::int64_t events = 60;
  std::int64_t customers = 40;
  std::int64_t products = 60;
  std::int64_t parts = 30;
  std::int64_t forms = 40;
};

struct Options {
  // TCP port on 127.0.0.1; 0 picks a free one.
  int port = 0;
  std::uint64_t seed = 1;
  DataSizes sizes;
  // Lifetime of a CLI authorization session.
  int sessionTTLSeconds = 300;
  // The value the execution-log endpoint requires in "X-Cli-Secret"; absent accepts any.
  std::optional<std::string> execLogSecret;
  // Where the sandbox's SSO authorize page sends the browser back (must be a loopback URL).
  std::string ssoRedirectURI = "http://127.0.0.1:18765/callback";
  // Password of every demo account (see README.md).
  std::string password = "sandbox-pass";
  // Most requests kept in the journal; older ones are dropped first.
  std::int64_t journalLimit = 10000;
};

// The execution-log secret fixed when the program was built, or nothing when the build
// defines none.
std::optional<std::string> DefaultExecLogSecret();

// Reads the command-line arguments (without the program name): "--name value" or
// "--name=value". Fails on an unknown flag ("unknown flag %q"), a missing value ("flag --x needs
// a value") or a value that is not a number where one is needed ("invalid value %q for --x").
// "--help" yields the error "help" so the caller can print Usage().
Result<Options> ParseOptions(std::span<const std::string> args);

// The help text of the executable.
std::string_view Usage();

}  // namespace qor::sandbox
