#include "cmd/event/event.h"

#include "cmd/event/create.h"
#include "cmd/event/search.h"
#include "cmd/event/type_field.h"
#include "cmd/event/update.h"
#include "cmdutil/command.h"
#include "kit/module_command.h"

namespace qor::cmd::event {

CLI::App* eventCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "event");
  // Each subcommand is built when a run reaches it; its name and short help list it until then.
  struct Sub {
    const char* name;
    const char* summary;
    CLI::App* (*build)(CLI::App&, cmdutil::Factory&);
  };
  static constexpr Sub kSubs[] = {
      {"search", "Search event list", eventSearchCmd},
      {"detail", "Get event detail by id", eventDetailCmd},
      {"field", "Get event fields", eventFieldCmd},
      {"type", "Manage event types", eventTypeCmd},
      {"create", "Create an event", eventCreateCmd},
      {"update", "Update an event", eventUpdateCmd},
  };
  for (const Sub& sub : kSubs)
    cmdutil::AddLazyCommand(*cmd, f, sub.name, sub.summary, sub.build);
  return cmd;
}

}  // namespace qor::cmd::event
