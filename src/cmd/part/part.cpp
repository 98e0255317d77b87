#include "cmd/part/part.h"

#include "kit/module_command.h"

namespace qor::cmd::part {

CLI::App* partCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "part");
  return cmd;
}

}  // namespace qor::cmd::part
