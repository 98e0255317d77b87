/*
 * Registers the group under the root from a constant table: each row pairs what the listing shows
 * with the function that builds the command, and one loop registers the rows.
 */
#include "cmd/paas/paas.h"

#include "cmd/paas/groups.h"
#include "cmd/paas/shortcuts.h"
#include "cmdutil/command.h"
#include "kit/module_command.h"

namespace qor::cmd::paas {

CLI::App* paasCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "paas");
  // Each subcommand is built when a run reaches it; its name and short help list it until then.
  struct Sub {
    // The builder passes its own name to AddCommand, so a rename such as "flow-log" has to be made
    // in both places.
    const char* name;
    const char* summary;
    CLI::App* (*build)(CLI::App&, cmdutil::Factory&);
  };
  // Static storage keeps the rows in place after this function returns, while the builders are
  // still waiting to run.
  static constexpr Sub kSubs[] = {
      {"app", "PaaS forms", paasAppCmd},
      {"template", "Manage form templates", paasTemplateCmd},
      {"flow", "Manage workflow actions", paasFlowCmd},
      {"form", "Manage form content and outer form settings", paasFormCmd},
      {"template-fields", "Get field definitions of a form template", paasTemplateFieldsCmd},
      {"flow-log", "Get workflow logs by content biz id or processor instance id", paasFlowLogCmd},
      {"flow-buttons", "Get available workflow buttons by content biz id or processor instance id",
       paasFlowButtonsCmd},
      {"form-share", "Create an outer form share link", paasFormShareCmd},
  };
  for (const Sub& sub : kSubs)
    cmdutil::AddLazyCommand(*cmd, f, sub.name, sub.summary, sub.build);
  return cmd;
}

}  // namespace qor::cmd::paas
