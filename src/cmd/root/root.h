// The root command of the business tree and the assistant stub.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cmdutil/factory.h"

namespace qor::cmd::root {

// Builds the business tree: root flags, groups, config, auth, the module commands, service,
// api, version and completion, then the shortcuts.
std::unique_ptr<CLI::App> NewRootCommand(cmdutil::Factory& f);

// The assistant stub run under the name "qor": any arguments, always fails.
std::unique_ptr<CLI::App> NewAgentStubCommand(cmdutil::Factory& f);

// Whether the assistant entry is asked for, and the arguments left for it.
std::pair<bool, std::vector<std::string>> entryArgs(const std::string& programPath,
                                                    std::vector<std::string> args);

}  // namespace qor::cmd::root
