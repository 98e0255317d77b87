/*
 * Assembles the `task` group: creates it under the root, then lets each subcommand's builder
 * attach itself. The group has to exist first, since the builders take it as their parent.
 */
#include "cmd/task/task.h"

#include "cmd/task/alloc.h"
#include "cmd/task/create.h"
#include "cmd/task/review.h"
#include "cmd/task/search.h"
#include "cmd/task/shortcuts.h"
#include "cmd/task/type_field.h"
#include "cmd/task/update.h"
#include "kit/module_command.h"

namespace qor::cmd::task {

CLI::App* taskCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "task");
  searchCmd(*cmd, f);
  detailCmd(*cmd, f);
  fieldCmd(*cmd, f);
  reviewCmd(*cmd, f);
  typeCmd(*cmd, f);
  taskCreateCmd(*cmd, f);
  taskAllocCmd(*cmd, f);
  taskUpdateCmd(*cmd, f);
  taskTaskSearchCmd(*cmd, f);
  taskTaskDetailCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::task
