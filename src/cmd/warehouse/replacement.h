// `warehouse replacement`: which material may replace another, never itself.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::warehouse {

CLI::App* warehouseReplacementCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::warehouse
