#include "cmd/label/label.h"

#include "cmdutil/command.h"

namespace qor::cmd::label {

CLI::App* labelCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(
      root, f, "label",
      "Look up intelligent tags (标签), a capability shared across business modules");
  return cmd;
}

}  // namespace qor::cmd::label
