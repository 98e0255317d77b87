#include "cmd/event/event.h"

#include "cmdutil/command.h"

namespace qor::cmd::event {

CLI::App* eventCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(root, f, "event", "Manage service events");
  return cmd;
}

}  // namespace qor::cmd::event
