// `warehouse replacement`: which material may replace another, never itself.
#pragma once

#include <CLI/CLI.hpp>

#include "cmdutil/factory.h"

namespace qor::cmd::warehouse {

CLI::App* warehouseReplacementCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::warehouse
