// The `customer` command group.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::customer {

// Adds the `customer` group and its subcommands under root.
CLI::App* customerCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::customer
