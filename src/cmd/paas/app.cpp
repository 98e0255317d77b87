/*
 * Builds the `app` command group with one query leaf, `forms`.
 */
#include "cmd/paas/groups.h"
#include "cmd/paas/leaf.h"
#include "cmdutil/command.h"

namespace qor::cmd::paas {

CLI::App* paasAppCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "app", "PaaS forms");
  // No parameter is listed as required, so the command also runs bare; --name maps to the formName
  // parameter of the request.
  AddQueryLeaf(*group, f,
               {.name = "forms",
                .help = "List forms available to the current user (optionally filter by name)",
                .service = "paas",
                .resource = "app",
                .method = "forms",
                .flags = {{"--name", "filter forms by name (server-side search)", "formName"}}});
  return group;
}

}  // namespace qor::cmd::paas
