// The machine-readable description of the command tree (`help --json`), read from the same
// CLI11 tree and metadata that parse the arguments. The document shape is described at the top
// of schema.cpp.
#pragma once

#include <boost/json.hpp>

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::help {

// The version of the document shape; raised when a key changes meaning or goes away.
inline constexpr int kSchemaVersion = 1;

// The schema document of cmd and every command below it (lazily built children are built).
// Never fails.
boost::json::object BuildSchema(cmdutil::Factory& f, CLI::App* cmd);

// The node of one command with its subtree (the "command" of BuildSchema's document).
boost::json::object CommandNode(cmdutil::Factory& f, CLI::App* cmd);

}  // namespace qor::cmd::help
