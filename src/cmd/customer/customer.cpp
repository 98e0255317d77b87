#include "cmd/customer/customer.h"

#include "cmdutil/command.h"

namespace qor::cmd::customer {

CLI::App* customerCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(root, f, "customer", "Manage customers");
  return cmd;
}

}  // namespace qor::cmd::customer
