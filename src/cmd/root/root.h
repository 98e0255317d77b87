// The root command of the business tree and the assistant stub.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cmdutil/factory.h"

namespace qor::cmd::root {

// Builds the business tree: root flags, groups, config, auth, the module commands, service,
// api, version and completion, then the shortcuts.
std::unique_ptr<CLI::App> NewRootCommand(cmdutil::Factory& f);

// The same root with only the top-level command that args name, when they name one by its
// exact name; otherwise (no command, a typo, an alias, root help) the whole tree. A run sees
// the same behaviour either way: nothing outside the named command takes part in it.
std::unique_ptr<CLI::App> NewRootCommandFor(cmdutil::Factory& f,
                                            const std::vector<std::string>& args);

// The root flags that shape the whole output, as the parse of args by root left them: the --jq
// expression when the flag was given, and whether --bom and --csv-raw were. A root without these
// flags (the assistant stub) gives none. Never fails.
struct OutputFlags {
  std::optional<std::string> jq;
  bool bom = false;
  bool csvRaw = false;
};
OutputFlags ParsedOutputFlags(const CLI::App& root);

// The assistant stub run under the name "qor": any arguments, always fails.
std::unique_ptr<CLI::App> NewAgentStubCommand(cmdutil::Factory& f);

// Whether the assistant entry is asked for, and the arguments left for it.
std::pair<bool, std::vector<std::string>> entryArgs(const std::string& programPath,
                                                    std::vector<std::string> args);

}  // namespace qor::cmd::root
