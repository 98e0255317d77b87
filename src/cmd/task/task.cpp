#include "cmd/task/task.h"

#include "cmdutil/command.h"

namespace qor::cmd::task {

CLI::App* taskCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(root, f, "task", "Manage tasks (work orders)");
  return cmd;
}

}  // namespace qor::cmd::task
