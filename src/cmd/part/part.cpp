/*
 * Builds the `part` group by letting each helper hang its own subcommands under the node
 * AddModuleCommand returns, then returns that node.
 */
#include "cmd/part/part.h"

#include "cmd/part/catalogue.h"
#include "cmd/part/personal.h"
#include "cmd/part/stock.h"
#include "kit/module_command.h"

namespace qor::cmd::part {

CLI::App* partCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "part");
  partSearchCmd(*cmd, f);
  partDetailCmd(*cmd, f);
  partFieldCmd(*cmd, f);
  partStockCmd(*cmd, f);
  partPersonalCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::part
