#include "cmd/product/product.h"

#include "cmd/product/commands.h"
#include "cmdutil/command.h"
#include "kit/module_command.h"

namespace qor::cmd::product {

CLI::App* productCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "product");
  // Each subcommand is built when a run reaches it; its name and short help list it until then.
  struct Sub {
    const char* name;
    const char* summary;
    CLI::App* (*build)(CLI::App&, cmdutil::Factory&);
  };
  static constexpr Sub kSubs[] = {
      {"list-link-customer", "List products by customer", productListLinkCustomerCmd},
      {"search", "Search product list", productSearchCmd},
      {"create", "Create a new product", productCreateCmd},
      {"field", "Get product fields", productFieldCmd},
      {"catalog", "Manage product catalog types", productCatalogCmd},
  };
  for (const Sub& sub : kSubs)
    cmdutil::AddLazyCommand(*cmd, f, sub.name, sub.summary, sub.build);
  return cmd;
}

}  // namespace qor::cmd::product
