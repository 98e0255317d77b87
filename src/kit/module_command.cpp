/*
 * Finds a module's row in the module table and makes its command from that row, so name and help
 * have one source.
 */
#include "kit/module_command.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/modules.h"
#include "cmdutil/command.h"

namespace qor::kit {

CLI::App* AddModuleCommand(CLI::App& root, cmdutil::Factory& f, std::string_view name) {
  const client::ModuleDescriptor* m = client::FindModule(name);
  if (m == nullptr) {
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "module \"%.*s\" is not in the module table\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
  }
  return cmdutil::AddCommand(root, f, m->Name, m->Short);
}

}  // namespace qor::kit
