/*
 * Creates the `product` group under root and attaches its five subcommands, all sharing one
 * factory, then returns the group for further use.
 */
#include "cmd/product/product.h"

#include "cmd/product/commands.h"
#include "kit/module_command.h"

namespace qor::cmd::product {

CLI::App* productCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "product");
  productListLinkCustomerCmd(*cmd, f);
  productSearchCmd(*cmd, f);
  productCreateCmd(*cmd, f);
  productFieldCmd(*cmd, f);
  productCatalogCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::product
