/*
 * Registers the label command group under the root and attaches its list subcommand to it.
 */
#include "cmd/label/label.h"

#include "cmd/label/list.h"
#include "kit/module_command.h"

namespace qor::cmd::label {

CLI::App* labelCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "label");
  labelListCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::label
