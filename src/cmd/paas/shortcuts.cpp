/*
 * Calls service paths directly instead of going through a catalogue method. Each run function
 * checks the sign-in first, then its flags, and prints the data of its call. The two flow commands
 * share an options type, a builder and a target check, and differ in their paths and query keys.
 * Sharing a form is a POST, so it also passes a write guard and can be previewed. The builders
 * hold the options in a shared pointer that the run callback keeps alive.
 */
#include "cmd/paas/shortcuts.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "kit/body.h"
#include "kit/call.h"
#include "kit/write_guard.h"
#include "output/write.h"
#include "text/json.h"

namespace qor::cmd::paas {
namespace {

// Used by both the preview and the real call, so the two show and use the same path.
constexpr const char* kSharePath = "/outside/pc/form/admin/outer/share";

// Exactly one of --content-biz-id and --processor-instance-id.
Result<void> checkFlowTarget(const FlowOptions& opts) {
  // An empty value counts as not given, so --content-biz-id "" alone fails as if no id had been
  // passed.
  bool content = !opts.ContentBizID.empty();
  bool instance = !opts.ProcessorInstanceID.empty();
  if (!content && !instance) {
    return Fail("--content-biz-id or --processor-instance-id is required");
  }
  if (content && instance) {
    return Fail("--content-biz-id and --processor-instance-id cannot be used together");
  }
  // Exactly one id is non-empty from here on, so the callers can choose their path by testing
  // ContentBizID alone.
  return {};
}

// The buttons switch adds two more flags and also picks the run function. The log command leaves
// NodeInstanceID and FormTemplateID unbound, and runFlowLog does not read them.
CLI::App* flowCmd(CLI::App& parent, cmdutil::Factory& f, const std::string& name,
                  const std::string& help, bool buttons) {
  auto opts = std::make_shared<FlowOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, name, help);
  cmdutil::StringFlag(cmd, f, "--content-biz-id", opts->ContentBizID, "form content biz id");
  cmdutil::StringFlag(cmd, f, "--processor-instance-id", opts->ProcessorInstanceID,
                      "processor instance id");
  if (buttons) {
    cmdutil::StringFlag(cmd, f, "--node-instance-id", opts->NodeInstanceID, "node instance id");
    cmdutil::StringFlag(cmd, f, "--form-template-id", opts->FormTemplateID,
                        "form template id, used with --processor-instance-id");
  }
  cmdutil::SetRun(cmd, f, [opts, &f, buttons](const std::vector<std::string>&) {
    return buttons ? runFlowButtons(*opts, f) : runFlowLog(*opts, f);
  });
  return cmd;
}

}  // namespace

Result<void> runTemplateFields(const TemplateFieldsOptions& opts, cmdutil::Factory& f) {
  // Comes before the flag checks, so a failed sign-in check is reported even when the template id
  // is missing too.
  if (auto r = kit::RequireSignedIn(f); !r) return r;
  if (opts.TemplateBizID.empty()) return Fail("--template-biz-id is required");
  client::QueryValues q{{"templateBizId", {opts.TemplateBizID}}};
  // Three cases: not given leaves the key out of the query, and given sends "true" or "false". An
  // explicit false is therefore different from no flag.
  if (opts.ExcludeConnectOptionGiven) {
    q["excludeConnectOption"] = {opts.ExcludeConnectOption ? "true" : "false"};
  }
  return kit::PrintData(f, kit::ServiceGet(f, "paas", "/outside/pc/formField/getFormFieldInfo", q));
}

CLI::App* paasTemplateFieldsCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<TemplateFieldsOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "template-fields", "Get field definitions of a form template");
  cmdutil::StringFlag(cmd, f, "--template-biz-id", opts->TemplateBizID, "template biz id");
  CLI::Option* exclude = cmdutil::BoolFlag(cmd, f, "--exclude-connect-option",
                                           opts->ExcludeConnectOption, "exclude connector options");
  cmdutil::SetRun(cmd, f, [opts, exclude, &f](const std::vector<std::string>&) {
    // Set from the option's count, since the bool alone reads false both when the flag is missing
    // and when it is given as false.
    opts->ExcludeConnectOptionGiven = exclude->count() > 0;
    return runTemplateFields(*opts, f);
  });
  return cmd;
}

Result<void> runFlowLog(const FlowOptions& opts, cmdutil::Factory& f) {
  if (auto r = kit::RequireSignedIn(f); !r) return r;
  if (auto r = checkFlowTarget(opts); !r) return r;
  // The kind of id decides both path and key: a content id goes to the path ending in /new as
  // contentBizId, an instance id to the one without it as processorInstanceId.
  if (!opts.ContentBizID.empty()) {
    return kit::PrintData(f, kit::ServiceGet(f, "paas", "/outside/pc/processor/flow/log/new",
                                             {{"contentBizId", {opts.ContentBizID}}}));
  }
  return kit::PrintData(f, kit::ServiceGet(f, "paas", "/outside/pc/processor/flow/log",
                                           {{"processorInstanceId", {opts.ProcessorInstanceID}}}));
}

Result<void> runFlowButtons(const FlowOptions& opts, cmdutil::Factory& f) {
  if (auto r = kit::RequireSignedIn(f); !r) return r;
  if (auto r = checkFlowTarget(opts); !r) return r;
  client::QueryValues q;
  std::string path;
  if (!opts.ContentBizID.empty()) {
    path = "/outside/pc/processor/flow/button/new";
    q["contentBizId"] = {opts.ContentBizID};
  } else {
    path = "/outside/pc/processor/flow/button";
    q["processorInstanceId"] = {opts.ProcessorInstanceID};
    // Sent with an instance id alone; next to a content id the value is left out without an error.
    if (!opts.FormTemplateID.empty()) q["formTemplateId"] = {opts.FormTemplateID};
  }
  // Outside the branch because the node id can go with either kind of target.
  if (!opts.NodeInstanceID.empty()) q["nodeInstanceId"] = {opts.NodeInstanceID};
  return kit::PrintData(f, kit::ServiceGet(f, "paas", path, q));
}

CLI::App* paasFlowLogCmd(CLI::App& parent, cmdutil::Factory& f) {
  return flowCmd(parent, f, "flow-log",
                 "Get workflow logs by content biz id or processor instance id", false);
}

CLI::App* paasFlowButtonsCmd(CLI::App& parent, cmdutil::Factory& f) {
  return flowCmd(parent, f, "flow-buttons",
                 "Get available workflow buttons by content biz id or processor instance id", true);
}

Result<void> runFormShare(const FormShareOptions& opts, cmdutil::Factory& f) {
  if (auto r = kit::RequireSignedIn(f); !r) return r;
  // Runs before the body is read, so a call with neither flag is refused without opening the file.
  if (auto r = kit::Guard("write", {.ConfirmWrite = opts.ConfirmWrite, .DryRun = opts.DryRun},
                          "form-share requires --confirm-write or --dry-run");
      !r) {
    return r;
  }
  // Blank::Empty lets a missing body come back as an empty string, so the check below can answer
  // with this command's own message.
  auto payload = kit::Body(opts.Data, opts.File, kit::Blank::Empty);
  if (!payload) return std::unexpected(payload.error());
  if (payload->empty()) return Fail("--data or --file is required");
  // Parsing rejects malformed text for previews and real calls alike, and gives the preview a JSON
  // value to show as its body.
  auto parsed = text::ParseJSON(*payload);
  if (!parsed) return FailWrap(parsed.error(), "payload must be valid json");
  // Tested after the guard and before the post, so with both --confirm-write and --dry-run the
  // request is printed and not sent.
  if (opts.DryRun) {
    return kit::WriteDryRun(
        f, kit::DryRunRecord(kit::KeyStyle::Snake, {{"shortcut", "form-share"},
                                                    {"service", "paas"},
                                                    {"http_method", "POST"},
                                                    {"path", kSharePath},
                                                    {"body", std::move(*parsed)}}));
  }
  // Posts the text from kit::Body and not a rewritten form of the parsed value, so parsing does
  // not change its key order or number spelling.
  return kit::PrintData(f, kit::ServicePost(f, "paas", kSharePath, *payload));
}

CLI::App* paasFormShareCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<FormShareOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "form-share", "Create an outer form share link");
  // Declared by hand because this command posts to a path and has no kit::Method to pass to
  // kit::DeclareCalls, as the pass-through leaves do.
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::StringFlag(cmd, f, "--data", opts->Data, "inline json payload");
  cmdutil::StringFlag(cmd, f, "--file", opts->File, "json payload file path");
  cmdutil::BoolFlag(cmd, f, "--confirm-write", opts->ConfirmWrite, "confirm write operation");
  cmdutil::BoolFlag(cmd, f, "--dry-run", opts->DryRun,
                    "print the planned request without sending it");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runFormShare(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::paas
