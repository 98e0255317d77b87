/*
 * Creates the parent command and fills it from a static table that pairs each name and summary
 * with the function that builds the subcommand later.
 */
#include "cmd/task/task.h"

#include "cmd/task/alloc.h"
#include "cmd/task/create.h"
#include "cmd/task/review.h"
#include "cmd/task/search.h"
#include "cmd/task/shortcuts.h"
#include "cmd/task/type_field.h"
#include "cmd/task/update.h"
#include "cmdutil/command.h"
#include "kit/module_command.h"

namespace qor::cmd::task {

CLI::App* taskCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "task");
  // Each subcommand is built when a run reaches it; its name and short help list it until then.
  struct Sub {
    // Name and summary are repeated in the builder, as "search" and "Search task list" are in
    // searchCmd. Keep both places equal, or the listing would differ from the built command.
    const char* name;
    const char* summary;
    // A plain function pointer, so a builder must have exactly this signature and cannot be a
    // lambda with captures.
    CLI::App* (*build)(CLI::App&, cmdutil::Factory&);
  };
  static constexpr Sub kSubs[] = {
      {"search", "Search task list", searchCmd},
      {"detail", "Get task detail by id", detailCmd},
      {"field", "Get task fields", fieldCmd},
      {"review", "Query task review / satisfaction data (read only)", reviewCmd},
      {"type", "Manage task types", typeCmd},
      {"create", "Create a task (work order)", taskCreateCmd},
      {"alloc", "Allot a task to an executor", taskAllocCmd},
      {"update", "Update a task (work order)", taskUpdateCmd},
      {"task-search", "Search task list", taskTaskSearchCmd},
      {"task-detail", "Get task detail by id", taskTaskDetailCmd},
  };
  for (const Sub& sub : kSubs)
    cmdutil::AddLazyCommand(*cmd, f, sub.name, sub.summary, sub.build);
  return cmd;
}

}  // namespace qor::cmd::task
