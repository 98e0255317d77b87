// `warehouse bom`: service BOMs, a main material with its component materials.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::warehouse {

CLI::App* warehouseBomCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::warehouse
