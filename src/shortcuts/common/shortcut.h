// Shortcuts: small commands described by a record (flags, an optional check, an action that
// calls one service endpoint) and mounted under a module command.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cmdutil/factory.h"
#include "config/profile.h"
#include "errors/error.h"

namespace qor::shortcuts::common {

using QueryValues = std::map<std::string, std::vector<std::string>>;

// One flag of a shortcut.
struct Flag {
  std::string Name;
  std::string Type;       // "int", "bool", or empty for text
  std::string Default;    // int: decimal (0 when empty or not a number); bool: true when "true"
  std::string Desc;       // help text
  bool Required = false;  // descriptive; the shortcut's check enforces it where it matters
  bool Hidden = false;
};

// The value of one flag; only the member of the flag's kind is set.
struct flagValue {
  std::string strVal;
  bool boolVal = false;
  std::int64_t intVal = 0;
};

// What a shortcut's check and action receive.
class RuntimeContext {
 public:
  RuntimeContext(cmdutil::Factory& f, config::Profile profile)
      : F(f), Profile(std::move(profile)) {}

  cmdutil::Factory& F;                       // the run: streams, environment, root options
  config::Profile Profile;                   // the loaded profile, with its token
  std::map<std::string, flagValue> flags;    // every declared flag's value
  std::map<std::string, bool> changedFlags;  // the flags given on the command line

  const cmdutil::RootOptions& Opts() const { return F.root; }
  // The flag's value; the zero value for an undeclared flag.
  std::string Str(const std::string& name) const;
  bool Bool(const std::string& name) const;
  std::int64_t Int(const std::string& name) const;
  // Whether the flag was given on the command line.
  bool Changed(const std::string& name) const;

  // A GET (with query) or POST (with body) to path on service, with the profile's resolved base
  // URL and token; returns the unwrapped payload as compact JSON. Fails with "unsupported
  // service %q" or the client's errors (transport, HTTPStatusError, APIError).
  Result<std::string> ServiceGet(std::string_view service, std::string_view path,
                                 const QueryValues& query);
  Result<std::string> ServicePostRaw(std::string_view service, std::string_view path,
                                     std::string_view body);
  // Prints payload bytes in the current output format (empty or null as null). Fails with
  // "decode response payload: %w".
  Result<void> PrintJSON(const std::string& payload);
};

using Action = std::function<Result<void>(RuntimeContext&)>;

struct Shortcut {
  std::string Service;      // the module command it is mounted under
  std::string Command;      // the subcommand's name
  std::string Description;  // the subcommand's short help
  std::string Risk;         // "read" or "write" (descriptive)
  std::vector<Flag> Flags;
  Action Execute;
  Action Validate;  // optional, run before Execute

  // Adds the shortcut as a subcommand of parent with its flags. When run it loads the profile
  // (requiring a token), reads the flags, then runs Validate and Execute, returning the first
  // error. Throws CLI11's construction errors only for a malformed record (a build defect).
  CLI::App* Mount(CLI::App& parent, cmdutil::Factory& f) const;
};

}  // namespace qor::shortcuts::common
