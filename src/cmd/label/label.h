// The `label` command group.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::label {

// Adds the `label` group and its subcommands under root.
CLI::App* labelCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::label
