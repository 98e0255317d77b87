#include "cmd/warehouse/warehouse.h"

#include "cmdutil/command.h"

namespace qor::cmd::warehouse {

CLI::App* warehouseCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd =
      cmdutil::AddCommand(root, f, "warehouse", "Manage cloud warehouse materials (云仓物料)");
  return cmd;
}

}  // namespace qor::cmd::warehouse
