// The `label` command group.
#pragma once

#include <CLI/CLI.hpp>

#include "cmdutil/factory.h"

namespace qor::cmd::label {

// Adds the `label` group and its subcommands under root.
CLI::App* labelCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::label
