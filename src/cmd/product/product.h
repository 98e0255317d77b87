// The `product` command group.
#pragma once

#include <CLI/CLI.hpp>

#include "cmdutil/factory.h"

namespace qor::cmd::product {

// Adds the `product` group and its subcommands under root.
CLI::App* productCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::product
