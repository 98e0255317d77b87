#include "cmd/product/product.h"

#include "kit/module_command.h"

namespace qor::cmd::product {

CLI::App* productCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "product");
  return cmd;
}

}  // namespace qor::cmd::product
