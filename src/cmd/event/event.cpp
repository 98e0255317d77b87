#include "cmd/event/event.h"

#include "kit/module_command.h"

namespace qor::cmd::event {

CLI::App* eventCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "event");
  return cmd;
}

}  // namespace qor::cmd::event
