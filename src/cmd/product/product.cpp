#include "cmd/product/product.h"

#include "cmdutil/command.h"

namespace qor::cmd::product {

CLI::App* productCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(root, f, "product", "Manage products");
  return cmd;
}

}  // namespace qor::cmd::product
