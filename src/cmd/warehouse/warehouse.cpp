#include "cmd/warehouse/warehouse.h"

#include "kit/module_command.h"

namespace qor::cmd::warehouse {

CLI::App* warehouseCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "warehouse");
  return cmd;
}

}  // namespace qor::cmd::warehouse
