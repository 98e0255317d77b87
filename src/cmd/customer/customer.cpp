/*
 * Assembles the customer command group: the group is created first, because each registration
 * function then hangs its own subcommand or subgroup under it.
 */
#include "cmd/customer/customer.h"

#include "cmd/customer/search.h"
#include "cmd/customer/writes.h"
#include "kit/module_command.h"

namespace qor::cmd::customer {

CLI::App* customerCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "customer");
  customerListCmd(*cmd, f);
  customerLinkmanCmd(*cmd, f);
  customerAddressCmd(*cmd, f);
  customerFieldCmd(*cmd, f);
  customerCreateCmd(*cmd, f);
  customerUpdateCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::customer
