/*
 * The module command is made under root first, because the groups and then the shortcuts attach to
 * it as their parent.
 */
#include "cmd/paas/paas.h"

#include "cmd/paas/groups.h"
#include "cmd/paas/shortcuts.h"
#include "kit/module_command.h"

namespace qor::cmd::paas {

CLI::App* paasCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "paas");
  paasAppCmd(*cmd, f);
  paasTemplateCmd(*cmd, f);
  paasFlowCmd(*cmd, f);
  paasFormCmd(*cmd, f);
  paasTemplateFieldsCmd(*cmd, f);
  paasFlowLogCmd(*cmd, f);
  paasFlowButtonsCmd(*cmd, f);
  paasFormShareCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::paas
