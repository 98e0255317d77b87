// The `event` command group.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::event {

// Adds the `event` group and its subcommands under root.
CLI::App* eventCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::event
