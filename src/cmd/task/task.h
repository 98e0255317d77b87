// The `task` command group.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::task {

// Adds the `task` group and its subcommands under root.
CLI::App* taskCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::task
