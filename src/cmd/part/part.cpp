#include "cmd/part/part.h"

#include "cmd/part/catalogue.h"
#include "cmd/part/personal.h"
#include "cmd/part/stock.h"
#include "cmdutil/command.h"
#include "kit/module_command.h"

namespace qor::cmd::part {

CLI::App* partCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "part");
  // Each subcommand is built when a run reaches it; its name and short help list it until then.
  struct Sub {
    const char* name;
    const char* summary;
    CLI::App* (*build)(CLI::App&, cmdutil::Factory&);
  };
  static constexpr Sub kSubs[] = {
      {"search", "Search sparepart list", partSearchCmd},
      {"detail", "Get sparepart detail by id", partDetailCmd},
      {"field", "Get sparepart fields", partFieldCmd},
      {"stock", "Query sparepart stock (备件库存)", partStockCmd},
      {"personal", "Query personal sparepart holdings (个人备件库)", partPersonalCmd},
  };
  for (const Sub& sub : kSubs)
    cmdutil::AddLazyCommand(*cmd, f, sub.name, sub.summary, sub.build);
  return cmd;
}

}  // namespace qor::cmd::part
