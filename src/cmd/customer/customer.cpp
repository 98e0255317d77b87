#include "cmd/customer/customer.h"

#include "kit/module_command.h"

namespace qor::cmd::customer {

CLI::App* customerCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "customer");
  return cmd;
}

}  // namespace qor::cmd::customer
