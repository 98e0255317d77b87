// The command of a business module, made from the module table.
#pragma once

#include <string_view>

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::kit {

// Adds the command of the module named name under root, with the module table's short help
// (none for a name the table lacks: tests/cmd/root hold every module command to the table).
CLI::App* AddModuleCommand(CLI::App& root, cmdutil::Factory& f, std::string_view name);

}  // namespace qor::kit
