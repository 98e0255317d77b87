#include "cmd/task/task.h"

#include "cmd/task/alloc.h"
#include "cmd/task/create.h"
#include "cmd/task/shortcuts.h"
#include "cmd/task/update.h"
#include "kit/module_command.h"

namespace qor::cmd::task {

CLI::App* taskCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "task");
  taskTaskSearchCmd(*cmd, f);
  taskTaskDetailCmd(*cmd, f);
  taskCreateCmd(*cmd, f);
  taskAllocCmd(*cmd, f);
  taskUpdateCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::task
