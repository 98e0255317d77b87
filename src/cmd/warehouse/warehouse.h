// The `warehouse` command group.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::warehouse {

// Adds the `warehouse` group and its subcommands under root.
CLI::App* warehouseCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::warehouse
