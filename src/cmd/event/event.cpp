/*
 * Builds the command group: the group node is created first, each subcommand's builder then
 * attaches itself to it, and the node is returned.
 */
#include "cmd/event/event.h"

#include "cmd/event/create.h"
#include "cmd/event/search.h"
#include "cmd/event/type_field.h"
#include "cmd/event/update.h"
#include "kit/module_command.h"

namespace qor::cmd::event {

CLI::App* eventCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "event");
  eventSearchCmd(*cmd, f);
  eventDetailCmd(*cmd, f);
  eventFieldCmd(*cmd, f);
  eventTypeCmd(*cmd, f);
  eventCreateCmd(*cmd, f);
  eventUpdateCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::event
