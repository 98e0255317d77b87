#include "cmd/task/task.h"

#include "cmd/task/shortcuts.h"
#include "kit/module_command.h"

namespace qor::cmd::task {

CLI::App* taskCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "task");
  taskTaskSearchCmd(*cmd, f);
  taskTaskDetailCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::task
