// The `part` command group.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::part {

// Adds the `part` group and its subcommands under root.
CLI::App* partCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::part
