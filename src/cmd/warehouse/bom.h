// `warehouse bom`: service BOMs, a main material with its component materials.
#pragma once

#include <CLI/CLI.hpp>

#include "cmdutil/factory.h"

namespace qor::cmd::warehouse {

CLI::App* warehouseBomCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::warehouse
