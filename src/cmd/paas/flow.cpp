/*
 * Builds the `flow` command group and its nested `version` group. Most commands are declared as
 * data: a query leaf lists its flags, its method and the parameters it must have, while a raw leaf
 * names a resource, a method and a help text. `start`, `log` and `buttons` need logic of their own
 * and come from flow_choice. paasFlowCmd attaches them all to one group and calls
 * paasFlowVersionCmd for the nested one.
 */
#include "cmd/paas/flow_choice.h"
#include "cmd/paas/groups.h"
#include "cmd/paas/leaf.h"
#include "cmdutil/command.h"

namespace qor::cmd::paas {
namespace {

// Shared so that the leaves using them stay alike: the content id serves both query leaves for
// logs below, the template id serves `get` and two version leaves. A changed flag or parameter
// name reaches all of these.
constexpr QueryFlag kContentBizID{"--content-biz-id", "form content biz id", "contentBizId"};
constexpr QueryFlag kFormTemplateID{"--form-template-id", "form template id", "formTemplateId"};

}  // namespace

CLI::App* paasFlowCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* g = cmdutil::AddCommand(parent, f, "flow", "Manage workflow actions");
  // The required list holds request parameter names, not flag names: appId stands for --app-id.
  // Two of the four flags are required; the workflow template id and the module may be left out.
  AddQueryLeaf(*g, f,
               {.name = "get",
                .help = "Get workflow template detail",
                .service = "paas",
                .resource = "flow",
                .method = "get",
                .flags = {{"--app-id", "app id", "appId"},
                          kFormTemplateID,
                          {"--workflow-template-id", "workflow template id", "workflowTemplateId"},
                          {"--module", "business module", "module"}},
                .required = {"appId", "formTemplateId"},
                .requiredMessage = "app-id and form-template-id are required"});
  AddQueryLeaf(
      *g, f,
      {.name = "attribute",
       .help = "Get workflow template detail by processor instance id",
       .service = "paas",
       .resource = "flow",
       .method = "attribute",
       .flags = {{"--processor-instance-id", "processor instance id", "processorInstanceId"}},
       .required = {"processorInstanceId"},
       .requiredMessage = "processor-instance-id is required"});
  // The raw leaves take the resource first, then the method. Both are strings, so swapping them
  // still compiles and would address another method.
  AddRawLeaf(*g, f, "flow", "deploy", "Deploy a workflow");
  AddRawLeaf(*g, f, "flow", "redeploy", "Redeploy a workflow");
  AddRawLeaf(*g, f, "flow", "approve", "Approve or finish a workflow task");
  AddRawLeaf(*g, f, "flow", "pause", "Pause a workflow");
  AddRawLeaf(*g, f, "flow", "resume", "Resume a paused workflow");
  AddRawLeaf(*g, f, "flow", "urge", "Urge the current workflow node");
  AddRawLeaf(*g, f, "flow", "back-to-me", "Withdraw workflow task back to the operator");
  AddRawLeaf(*g, f, "flow", "countersign", "Add countersign users to a workflow node");
  AddRawLeaf(*g, f, "flow", "batch-transfer", "Batch transfer workflow tasks");
  // `start` and `log` are built by hand: `log` picks its method from the ids given, which a leaf
  // table with one fixed method cannot express.
  paasFlowStartCmd(*g, f);
  flowLogCmd(*g, f);
  AddQueryLeaf(*g, f,
               {.name = "log-progress",
                .help = "Get workflow progress log",
                .service = "paas",
                .resource = "flow",
                .method = "log-progress",
                .flags = {kContentBizID},
                .required = {"contentBizId"},
                .requiredMessage = "content-biz-id is required"});
  // --outlink carries a parameter kind, IntIfGiven, as its fourth field; the other flags in these
  // tables leave it out and take QueryFlag's default.
  AddQueryLeaf(*g, f,
               {.name = "log-pure-form",
                .help = "Get pure form log",
                .service = "paas",
                .resource = "flow",
                .method = "log-pure-form",
                .flags = {kContentBizID,
                          {"--outlink", "whether the request comes from share link", "outlink",
                           Param::IntIfGiven}},
                .required = {"contentBizId"},
                .requiredMessage = "content-biz-id is required"});
  flowButtonsCmd(*g, f);
  paasFlowVersionCmd(*g, f);
  return g;
}

// The leaves of this group use the resource `flow-version`, not `flow`, although the commands sit
// under `flow version`.
CLI::App* paasFlowVersionCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* g = cmdutil::AddCommand(parent, f, "version", "Manage workflow versions");
  AddQueryLeaf(*g, f,
               {.name = "list",
                .help = "List all versions of a workflow template",
                .service = "paas",
                .resource = "flow-version",
                .method = "list",
                .flags = {kFormTemplateID},
                .required = {"formTemplateId"},
                .requiredMessage = "form-template-id is required"});
  // This method expects formContentBizId, so the shared content id constant, which sends
  // contentBizId, does not fit here.
  AddQueryLeaf(*g, f,
               {.name = "current",
                .help = "Get current workflow version by form content biz id",
                .service = "paas",
                .resource = "flow-version",
                .method = "current",
                .flags = {{"--form-content-biz-id", "form content biz id", "formContentBizId"}},
                .required = {"formContentBizId"},
                .requiredMessage = "form-content-biz-id is required"});
  AddQueryLeaf(*g, f,
               {.name = "condition-new",
                .help = "List available condition expressions for a workflow template",
                .service = "paas",
                .resource = "flow-version",
                .method = "condition-new",
                .flags = {kFormTemplateID},
                .required = {"formTemplateId"},
                .requiredMessage = "form-template-id is required"});
  // Works from field metadata that the caller posts, where `condition-new` above needs just a form
  // template id.
  AddRawLeaf(*g, f, "flow-version", "condition",
             "List available condition expressions by posted field metadata");
  AddRawLeaf(*g, f, "flow-version", "create", "Create a workflow version");
  AddRawLeaf(*g, f, "flow-version", "enable", "Enable a workflow version");
  AddRawLeaf(*g, f, "flow-version", "delete", "Delete a workflow version");
  AddRawLeaf(*g, f, "flow-version", "edit", "Edit an unenabled workflow version");
  return g;
}

}  // namespace qor::cmd::paas
