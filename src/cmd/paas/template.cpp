/*
 * Builds the `paas template` command group, which holds one subcommand for each endpoint it
 * offers. Most subcommands are plain data: a QueryLeaf names the service, resource and method, the
 * flags and the query keys they fill, and AddQueryLeaf turns it into a command. Endpoints that
 * take a JSON body go through AddRawLeaf, while create and delete have builders of their own. The
 * constants and two small helpers carry what several leaves share. A leaf's required list names
 * query keys, not flags, so each entry must match the key of one of its flags.
 */
#include "cmd/paas/groups.h"
#include "cmd/paas/leaf.h"
#include "cmd/paas/template_create.h"
#include "cmdutil/command.h"

namespace qor::cmd::paas {
namespace {

// The three texts are the flag, its help and the query key. byTemplate repeats the key
// "templateBizId" in its required list, so the two must change together.
constexpr QueryFlag kTemplateBizID{"--template-biz-id", "template biz id", "templateBizId"};
constexpr std::string_view kTemplateBizIDRequired = "template-biz-id is required";
// Declared as BoolIfGiven, not as plain text: like `paas template-fields`, the command has to tell
// an omitted flag from one given as false.
constexpr QueryFlag kExcludeConnect{"--exclude-connect-option", "exclude connector options",
                                    "excludeConnectOption", Param::BoolIfGiven};
// Optional in both leaves that use it, all-list and all-list-v2. fields-by-template spells out the
// same flag and key itself, since there the id is mandatory and its help reads differently.
constexpr QueryFlag kFormTemplateID{"--form-template-id", "selected form template id",
                                    "formTemplateId"};
constexpr QueryFlag kKeyword{"--keyword", "keyword", "keyword"};

// A read leaf of one required --template-biz-id.
QueryLeaf byTemplate(std::string_view name, std::string_view help, std::string_view resource,
                     std::string_view method) {
  // Returned by value so that a caller can append optional flags before registering the leaf, as
  // `fields` and `required` do. The resource is a parameter because these leaves are split between
  // "template" and "field": sms-fields, for one, becomes paas / field / sms-fields with
  // templateBizId as its one query key.
  return {.name = name,
          .help = help,
          .service = "paas",
          .resource = resource,
          .method = method,
          .flags = {kTemplateBizID},
          .required = {"templateBizId"},
          .requiredMessage = kTemplateBizIDRequired};
}

// A read leaf without flags.
QueryLeaf plain(std::string_view name, std::string_view help, std::string_view method) {
  // The resource is fixed to "field", so a leaf of another resource can't use this helper. Name
  // and method are separate because they may differ.
  return {.name = name, .help = help, .service = "paas", .resource = "field", .method = method};
}

}  // namespace

CLI::App* paasTemplateCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* g = cmdutil::AddCommand(parent, f, "template", "Manage form templates");
  AddRawLeaf(*g, f, "template", "add-fields", "Add or update template field definitions");
  // Unlike add-fields, this one replaces the whole list, so a field left out of the body is
  // deleted. The extra entry therefore adds a confirmation: the flag name without its dashes, its
  // help, and the message that asks for it.
  AddRawLeaf(*g, f, "template", "save-fields", "Replace template field definitions",
             {{"replace-all-fields", "confirm that omitted existing fields will be deleted",
               "template save-fields replaces the whole field list; pass --replace-all-fields to "
               "confirm or use template add-fields for incremental additions"}});
  // Not a leaf, because create can build its body from flags and chooses between two methods.
  paasTemplateCreateCmd(*g, f);
  // Written out in full because this endpoint takes the id under "bizId", not under the
  // "templateBizId" that byTemplate sets.
  AddQueryLeaf(*g, f,
               {.name = "get",
                .help = "Get template detail",
                .service = "paas",
                .resource = "template",
                .method = "get",
                .flags = {{"--biz-id", "template biz id", "bizId"}},
                .required = {"bizId"},
                .requiredMessage = "biz-id is required"});
  paasTemplateDeleteCmd(*g, f);
  AddQueryLeaf(*g, f,
               byTemplate("check-state", "Check whether a template is referenced by running flows",
                          "template", "check-state"));
  {
    // A named copy, so that the connector flag can be added after the template id. The required
    // list stays as it was, which leaves the new flag optional.
    QueryLeaf fields = byTemplate("fields", "Get template fields", "template", "fields");
    fields.flags.push_back(kExcludeConnect);
    AddQueryLeaf(*g, f, fields);
  }
  // Looks fields up by form content instead of by template. Only contentBizId is required; the
  // node id, the connector option and the source may all be left out.
  AddQueryLeaf(*g, f,
               {.name = "node-fields",
                .help = "Get node fields by content id",
                .service = "paas",
                .resource = "template",
                .method = "node-fields",
                .flags = {{"--content-biz-id", "form content biz id", "contentBizId"},
                          {"--node-instance-id", "node instance id", "nodeInstanceId"},
                          kExcludeConnect,
                          {"--from-source", "source indicator, e.g. 1 for shared link",
                           "fromSource", Param::IntIfGiven}},
                .required = {"contentBizId"},
                .requiredMessage = "content-biz-id is required"});
  AddQueryLeaf(*g, f,
               byTemplate("sms-fields", "Get SMS form field metadata", "field", "sms-fields"));
  {
    // The variable is the leaf of the command called `required`, not its list of required keys.
    // Both ids appended below are optional, as only templateBizId is in that list.
    QueryLeaf required =
        byTemplate("required", "Check whether a template has required fields", "field", "required");
    required.flags.push_back(
        {"--processor-instance-id", "processor instance id", "processorInstanceId"});
    required.flags.push_back({"--node-instance-id", "node instance id", "nodeInstanceId"});
    AddQueryLeaf(*g, f, required);
  }
  // The paging flags are IntAlways with defaults, so a run without flags still asks for pageNum 0
  // and pageSize 10. The default page here is 0, while the spare-part searches default to 1.
  AddQueryLeaf(*g, f,
               {.name = "process-forms",
                .help = "List workflow-enabled form templates",
                .service = "paas",
                .resource = "field",
                .method = "process-forms",
                .flags = {{"--page-num", "page number", "pageNum", Param::IntAlways, 0},
                          {"--page-size", "page size", "pageSize", Param::IntAlways, 10},
                          {"--keyword", "template keyword", "keyword"}}});
  AddQueryLeaf(*g, f,
               plain("have-data-templates", "List workflow templates that already have data",
                     "have-data-templates"));
  // The command name and the method differ here: `all-apps` calls "app-template-tree".
  AddQueryLeaf(*g, f, plain("all-apps", "List app and template tree data", "app-template-tree"));
  AddQueryLeaf(*g, f,
               {.name = "all-list",
                .help = "List app and template options",
                .service = "paas",
                .resource = "field",
                .method = "all-list",
                .flags = {kFormTemplateID, kKeyword}});
  AddQueryLeaf(*g, f,
               {.name = "all-list-v2",
                .help = "List app and template options in v2 format",
                .service = "paas",
                .resource = "field",
                .method = "all-list-v2",
                .flags = {kFormTemplateID, kKeyword}});
  AddQueryLeaf(*g, f,
               {.name = "fields-by-template",
                .help = "List fields of a related template",
                .service = "paas",
                .resource = "field",
                .method = "fields-by-template",
                .flags = {{"--form-template-id", "form template id", "formTemplateId"}, kKeyword},
                .required = {"formTemplateId"},
                .requiredMessage = "form-template-id is required"});
  AddQueryLeaf(*g, f,
               byTemplate("related-fields", "List related fields referenced by dropdowns", "field",
                          "related-fields"));
  // Both commands hang under the template group, but their resource is "field", as with many of
  // the query leaves above.
  AddRawLeaf(*g, f, "field", "select-info", "Resolve dropdown options by linked field values");
  AddRawLeaf(*g, f, "field", "related-text", "Resolve linked text field values");
  AddQueryLeaf(
      *g, f,
      plain("product-fields", "List product subform fields that can be used", "product-fields"));
  AddQueryLeaf(*g, f,
               plain("back-gray", "Get whether back gray capability is enabled", "back-gray"));
  AddQueryLeaf(*g, f,
               byTemplate("attachment-fields", "List attachment field metadata by template",
                          "field", "attachment-fields"));
  // Two keys are required but there is a single message, so it names both flags whichever one is
  // missing. The template id goes under "formTemplateBizId", which is why byTemplate doesn't fit.
  AddQueryLeaf(*g, f,
               {.name = "all-node-fields",
                .help = "Get exportable node fields of a template",
                .service = "paas",
                .resource = "template",
                .method = "all-node-fields",
                .flags = {{"--app-id", "app id", "appId"},
                          {"--form-template-biz-id", "form template biz id", "formTemplateBizId"}},
                .required = {"appId", "formTemplateBizId"},
                .requiredMessage = "app-id and form-template-biz-id are required"});
  return g;
}

}  // namespace qor::cmd::paas
