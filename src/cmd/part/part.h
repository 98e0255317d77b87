// The `part` command group.
#pragma once

#include <CLI/CLI.hpp>

#include "cmdutil/factory.h"

namespace qor::cmd::part {

// Adds the `part` group and its subcommands under root.
CLI::App* partCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::part
