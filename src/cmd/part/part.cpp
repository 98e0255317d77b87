#include "cmd/part/part.h"

#include "cmdutil/command.h"

namespace qor::cmd::part {

CLI::App* partCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(root, f, "part", "Manage spareparts (备件)");
  return cmd;
}

}  // namespace qor::cmd::part
