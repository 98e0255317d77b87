#include "cmd/warehouse/warehouse.h"

#include "cmd/warehouse/bom.h"
#include "cmd/warehouse/material.h"
#include "cmd/warehouse/replacement.h"
#include "cmdutil/command.h"
#include "kit/module_command.h"

namespace qor::cmd::warehouse {

CLI::App* warehouseCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "warehouse");
  // Each subcommand is built when a run reaches it; its name and short help list it until then.
  struct Sub {
    const char* name;
    const char* summary;
    CLI::App* (*build)(CLI::App&, cmdutil::Factory&);
  };
  static constexpr Sub kSubs[] = {
      {"material", "Query cloud warehouse materials (云仓物料)", warehouseMaterialCmd},
      {"bom", "Query cloud warehouse BOMs (云仓物料服务BOM)", warehouseBomCmd},
      {"replacement", "Query cloud warehouse material replacements (云仓物料替换)",
       warehouseReplacementCmd},
  };
  for (const Sub& sub : kSubs)
    cmdutil::AddLazyCommand(*cmd, f, sub.name, sub.summary, sub.build);
  return cmd;
}

}  // namespace qor::cmd::warehouse
