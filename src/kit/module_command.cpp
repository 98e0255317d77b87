/*
 * Creates a module's command from its table entry, leaving the help empty when the table has no
 * such name.
 */
#include "kit/module_command.h"

#include <string>

#include "client/modules.h"
#include "cmdutil/command.h"

namespace qor::kit {

CLI::App* AddModuleCommand(CLI::App& root, cmdutil::Factory& f, std::string_view name) {
  const client::ModuleDescriptor* m = client::FindModule(name);
  return cmdutil::AddCommand(root, f, std::string(name), m != nullptr ? m->Short : "");
}

}  // namespace qor::kit
