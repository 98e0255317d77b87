/*
 * Implements `paas template create` and `paas template delete`. The command builders bind flags to
 * a shared options struct and set a callback; the run functions then turn those options into a
 * method, a query or body, and the write flags, and pass them to InvokeChecked. Create takes its
 * body whole or assembles it from flags, while delete sends just an id in the query.
 */
#include "cmd/paas/template_create.h"

#include <boost/json.hpp>
#include <memory>

#include "cmd/paas/invoke.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "kit/effect.h"
#include "kit/json_body.h"
#include "text/json.h"

namespace qor::cmd::paas {

Result<std::string> TemplateCreateBody(const TemplateCreateOptions& opts) {
  if (opts.Name.empty() || opts.AppID.empty()) {
    return Fail("name and app-id are required when --data/--file are not provided");
  }
  boost::json::object o;
  o["displayName"] = opts.Name;
  o["appId"] = opts.AppID;
  // Sent even when the flag is omitted, as 0. The optional texts below are left out when empty, so
  // the service sees no blank values for them.
  o["isCommonTemplate"] = opts.CommonTemplate;
  if (!opts.BizID.empty()) o["bizId"] = opts.BizID;
  if (!opts.Module.empty()) o["module"] = opts.Module;
  if (!opts.DisplayNameLanguage.empty()) {
    // Decoded first so that it nests as JSON and not as a quoted string: {"en":"Form"} becomes an
    // object under "displayNameLanguage". Malformed text stops the command before any call.
    auto language = text::ParseJSON(opts.DisplayNameLanguage);
    if (!language) return FailWrap(language.error(), "parse display-name-language");
    o["displayNameLanguage"] = std::move(*language);
  }
  return kit::EncodeBody(o);
}

Result<void> runTemplateCreate(const TemplateCreateOptions& opts, cmdutil::Factory& f) {
  // Giving either --data or --file switches the flag body off completely: --name and --app-id are
  // then not required, and no flag value is merged into the given body.
  Result<std::string> body = opts.Data.empty() && opts.File.empty()
                                 ? TemplateCreateBody(opts)
                                 : cmdutil::ParseBodyFlags(opts.Data, opts.File, nullptr);
  if (!body) return std::unexpected(body.error());
  // --biz-id picks the method even when the body was given whole. With --data and --biz-id X the
  // call goes to "create-custom", but X isn't written into the body.
  auto method = PaasMethod("template", opts.BizID.empty() ? "create" : "create-custom");
  return InvokeChecked(f, method, std::nullopt, *body, opts.Write);
}

CLI::App* paasTemplateCreateCmd(CLI::App& parent, cmdutil::Factory& f) {
  // Shared because the flags write into these options during parsing and the callback reads them
  // after this function has returned. The factory is captured by reference and must outlive the
  // command.
  auto opts = std::make_shared<TemplateCreateOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "create", "Create a form template");
  cmdutil::StringFlag(cmd, f, "--name", opts->Name, "template display name");
  cmdutil::StringFlag(cmd, f, "--app-id", opts->AppID, "app id");
  cmdutil::StringFlag(cmd, f, "--biz-id", opts->BizID, "custom template biz id");
  cmdutil::IntFlag(cmd, f, "--common-template", opts->CommonTemplate,
                   "0 workflow form, 1 common form");
  cmdutil::StringFlag(cmd, f, "--module", opts->Module, "business module, defaults to PAAS");
  cmdutil::StringFlag(cmd, f, "--display-name-language", opts->DisplayNameLanguage,
                      "json object for multilingual display name");
  cmdutil::StringFlag(cmd, f, "--data", opts->Data, "inline json request body");
  cmdutil::StringFlag(cmd, f, "--file", opts->File, "json request body file path");
  BindSafetyFlags(cmd, f, opts->Write);
  // Both methods are declared, since which one is called depends on --biz-id and is known only at
  // run time.
  kit::DeclareCalls(f, cmd, PaasMethod("template", "create"));
  kit::DeclareCalls(f, cmd, PaasMethod("template", "create-custom"));
  cmdutil::SetRun(
      cmd, f, [opts, &f](const std::vector<std::string>&) { return runTemplateCreate(*opts, f); });
  return cmd;
}

Result<void> runTemplateDelete(const TemplateDeleteOptions& opts, cmdutil::Factory& f) {
  if (opts.TemplateBizID.empty()) return Fail("template-biz-id is required");
  // The id travels in the query and the body stays empty.
  return InvokeChecked(f, PaasMethod("template", "delete"),
                       client::QueryValues{{"templateBizId", {opts.TemplateBizID}}}, "",
                       opts.Write);
}

CLI::App* paasTemplateDeleteCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<TemplateDeleteOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "delete", "Delete a template");
  cmdutil::StringFlag(cmd, f, "--template-biz-id", opts->TemplateBizID, "template biz id");
  BindSafetyFlags(cmd, f, opts->Write);
  kit::DeclareCalls(f, cmd, PaasMethod("template", "delete"));
  cmdutil::SetRun(
      cmd, f, [opts, &f](const std::vector<std::string>&) { return runTemplateDelete(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::paas
