// The `paas` command group.
#pragma once

#include <CLI/CLI.hpp>

#include "cmdutil/factory.h"

namespace qor::cmd::paas {

// Adds the `paas` group and its subcommands under root.
CLI::App* paasCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::paas
