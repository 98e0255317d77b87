/*
 * Builds the `form` command group, which puts the methods of two resources, `form` and
 * `outer-form`, under one parent. Lookups by flags are declared as query leaves, with byContent
 * supplying those keyed by a content id alone. Many other operations are raw leaves that name just
 * a resource and a method, while get, search and delete are attached by builders of their own.
 */
#include "cmd/paas/form_leaves.h"
#include "cmd/paas/groups.h"
#include "cmd/paas/leaf.h"
#include "cmd/paas/search.h"
#include "cmdutil/command.h"

namespace qor::cmd::paas {
namespace {

// flow.cpp has a constant of the same name; the unnamed namespaces keep the two apart, so a change
// here does not reach the flow commands.
constexpr QueryFlag kContentBizID{"--content-biz-id", "form content biz id", "contentBizId"};

// Its leaves differ in name, help and method alone; the flag and the required check are fixed here
// so that they stay alike. The views are handed on without copying the text, and the callers pass
// literals, which live for the whole run.
QueryLeaf byContent(std::string_view name, std::string_view help, std::string_view method) {
  return {.name = name,
          .help = help,
          .service = "paas",
          .resource = "form",
          .method = method,
          .flags = {kContentBizID},
          .required = {"contentBizId"},
          .requiredMessage = "content-biz-id is required"};
}

}  // namespace

CLI::App* paasFormCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* g =
      cmdutil::AddCommand(parent, f, "form", "Manage form content and outer form settings");
  paasFormGetCmd(*g, f);
  AddQueryLeaf(*g, f,
               byContent("get-for-print", "Get form content with privacy handling for print usage",
                         "get-for-print"));
  AddQueryLeaf(*g, f, byContent("get-sn", "Get serial number by form content biz id", "get-sn"));
  AddRawLeaf(*g, f, "form", "save", "Create or update workflow form content");
  paasFormSearchCmd(*g, f);
  AddRawLeaf(*g, f, "form", "create", "Create workflow form content");
  AddRawLeaf(*g, f, "form", "start-content", "Create or save form content and start workflow");
  AddRawLeaf(*g, f, "form", "finish-content", "Save form content and finish workflow task");
  AddRawLeaf(*g, f, "form", "batch-update", "Batch update selected form content records");
  paasFormDeleteCmd(*g, f);
  AddRawLeaf(*g, f, "form", "batch-get", "Batch get form content by biz ids");
  AddRawLeaf(*g, f, "form", "batch-with-flow-log", "Batch get form content with flow logs");
  AddRawLeaf(*g, f, "form", "formula-value", "Resolve formula value");
  AddRawLeaf(*g, f, "form", "api-request", "Execute form connector api request");
  // From here on the resource is `outer-form`, although the commands join the same group.
  AddRawLeaf(*g, f, "outer-form", "share", "Create an outer form share link");
  AddRawLeaf(*g, f, "outer-form", "switch", "Open or close outer form switch");
  // anyOf relaxes the required list from all of its parameters to one: --form-outer-biz-id alone
  // is enough, and the message says `or` to match.
  AddQueryLeaf(
      *g, f,
      {.name = "outer-get-setting",
       .help = "Get outer form setting",
       .service = "paas",
       .resource = "outer-form",
       .method = "get-setting",
       .flags = {{"--paas-form-template-id", "paas form template id", "paasFormTemplateId"},
                 {"--form-outer-biz-id", "outer form biz id", "formOuterBizId"}},
       .required = {"paasFormTemplateId", "formOuterBizId"},
       .requiredMessage = "paas-form-template-id or form-outer-biz-id is required",
       .anyOf = true});
  AddRawLeaf(*g, f, "outer-form", "save-setting", "Save outer form setting");
  AddRawLeaf(*g, f, "outer-form", "save-field-setting", "Save outer form field permissions");
  // Here the outer form's id goes out as bizId, while the setting lookup above sends it as
  // formOuterBizId.
  AddQueryLeaf(*g, f,
               {.name = "outer-get-field-setting",
                .help = "Get outer form field permissions",
                .service = "paas",
                .resource = "outer-form",
                .method = "get-field-setting",
                .flags = {{"--biz-id", "outer form biz id", "bizId"}},
                .required = {"bizId"},
                .requiredMessage = "biz-id is required"});
  AddRawLeaf(*g, f, "outer-form", "save-phone", "Add outer form phone allowlist entry");
  // Nothing is listed as required here. The paging flags are IntAlways with 0 and 10 as their last
  // field, so a run without them asks for page number 0 and ten entries.
  AddQueryLeaf(*g, f,
               {.name = "outer-list-phone",
                .help = "List outer form phone allowlist entries",
                .service = "paas",
                .resource = "outer-form",
                .method = "list-phone",
                .flags = {{"--biz-id", "outer form biz id", "bizId"},
                          {"--phone", "phone keyword", "phone"},
                          {"--page-num", "page number", "pageNum", Param::IntAlways, 0},
                          {"--page-size", "page size", "pageSize", Param::IntAlways, 10}}});
  AddRawLeaf(*g, f, "outer-form", "delete-phone", "Delete outer form phone allowlist entry");
  AddRawLeaf(*g, f, "outer-form", "reset-pwd", "Reset outer form password");
  return g;
}

}  // namespace qor::cmd::paas
