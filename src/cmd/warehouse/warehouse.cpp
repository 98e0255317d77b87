/*
 * Assembles the `warehouse` command group: kit creates the group command, and the material, BOM
 * and replacement commands are then attached to it in that order.
 */
#include "cmd/warehouse/warehouse.h"

#include "cmd/warehouse/bom.h"
#include "cmd/warehouse/material.h"
#include "cmd/warehouse/replacement.h"
#include "kit/module_command.h"

namespace qor::cmd::warehouse {

CLI::App* warehouseCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "warehouse");
  warehouseMaterialCmd(*cmd, f);
  warehouseBomCmd(*cmd, f);
  warehouseReplacementCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::warehouse
