// The `product` command group.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::product {

// Adds the `product` group and its subcommands under root.
CLI::App* productCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::product
