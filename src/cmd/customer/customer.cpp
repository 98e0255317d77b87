#include "cmd/customer/customer.h"

#include "cmd/customer/search.h"
#include "cmd/customer/writes.h"
#include "cmdutil/command.h"
#include "kit/module_command.h"

namespace qor::cmd::customer {

CLI::App* customerCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "customer");
  // Each subcommand is built when a run reaches it; its name and short help list it until then.
  struct Sub {
    const char* name;
    const char* summary;
    CLI::App* (*build)(CLI::App&, cmdutil::Factory&);
  };
  static constexpr Sub kSubs[] = {
      {"list", "Search customer list", customerListCmd},
      {"linkman", "Linkman operations for customers", customerLinkmanCmd},
      {"address", "Address operations for customers", customerAddressCmd},
      {"field", "Get customer fields", customerFieldCmd},
      {"create", "Create a new customer", customerCreateCmd},
      {"update", "Update a customer", customerUpdateCmd},
  };
  for (const Sub& sub : kSubs)
    cmdutil::AddLazyCommand(*cmd, f, sub.name, sub.summary, sub.build);
  return cmd;
}

}  // namespace qor::cmd::customer
