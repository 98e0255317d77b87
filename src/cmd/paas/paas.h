// The `paas` command group.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::paas {

// Adds the `paas` group and its subcommands under root.
CLI::App* paasCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::paas
