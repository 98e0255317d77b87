/*
 * Builds three flow commands and the requests behind them. `log` and `buttons` share targetCmd,
 * which binds the flags and, at run time, passes the filled options to a chooser function; the
 * chooser returns a method with its query, or an error that ends the run before the call. `start`
 * has a fixed method and goes through the checked call with its write flags.
 */
#include "cmd/paas/flow_choice.h"

#include <memory>

#include "cmd/paas/invoke.h"
#include "cmdutil/command.h"
#include "kit/effect.h"

namespace qor::cmd::paas {
namespace {

constexpr std::string_view kTargetRequired = "content-biz-id or processor-instance-id is required";

// Leaves the key out altogether when the value is empty, so an unset flag adds no blank parameter.
void putIfSet(client::QueryValues& q, const char* key, const std::string& value) {
  if (!value.empty()) q[key] = {value};
}

using Chooser = Result<std::pair<kit::Method, client::QueryValues>> (*)(const FlowTargetOptions&);

// buttons decides whether the node and template flags exist; without them those two option fields
// stay empty. choose is a plain function pointer, so the callback can keep a copy.
CLI::App* targetCmd(CLI::App& parent, cmdutil::Factory& f, const std::string& name,
                    const std::string& help, bool buttons, Chooser choose) {
  auto opts = std::make_shared<FlowTargetOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, name, help);
  cmdutil::StringFlag(cmd, f, "--content-biz-id", opts->ContentBizID, "form content biz id");
  cmdutil::StringFlag(cmd, f, "--processor-instance-id", opts->ProcessorInstanceID,
                      "processor instance id");
  if (buttons) {
    cmdutil::StringFlag(cmd, f, "--node-instance-id", opts->NodeInstanceID, "node instance id");
    cmdutil::StringFlag(cmd, f, "--form-template-id", opts->FormTemplateID, "form template id");
  }
  // Runs after targetCmd has returned: the captured opts pointer keeps the flag storage alive, and
  // f must outlive the command.
  cmdutil::SetRun(cmd, f, [opts, &f, choose](const std::vector<std::string>&) -> Result<void> {
    auto call = choose(*opts);
    if (!call) return std::unexpected(call.error());
    return kit::InvokeMethod(f, call->first, call->second, "");
  });
  return cmd;
}

}  // namespace

Result<void> runFlowStart(const FlowStartOptions& opts, cmdutil::Factory& f) {
  // One empty id is enough to fail, and the message names all three whichever is missing.
  if (opts.AppID.empty() || opts.FormContentID.empty() || opts.FormTemplateID.empty()) {
    return Fail("app-id, form-content-id and form-template-id are required");
  }
  client::QueryValues q{{"appId", {opts.AppID}},
                        {"formContentId", {opts.FormContentID}},
                        {"formTemplateId", {opts.FormTemplateID}}};
  return InvokeChecked(f, PaasMethod("flow", "start"), q, "", opts.Write);
}

CLI::App* paasFlowStartCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<FlowStartOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "start", "Start a workflow");
  cmdutil::StringFlag(cmd, f, "--app-id", opts->AppID, "app id");
  cmdutil::StringFlag(cmd, f, "--form-content-id", opts->FormContentID, "form content id");
  cmdutil::StringFlag(cmd, f, "--form-template-id", opts->FormTemplateID, "form template id");
  BindSafetyFlags(cmd, f, opts->Write);
  // Must name the same method that runFlowStart calls; the two are written separately and have to
  // change together.
  kit::DeclareCalls(f, cmd, PaasMethod("flow", "start"));
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runFlowStart(*opts, f); });
  return cmd;
}

Result<std::pair<kit::Method, client::QueryValues>> FlowLogCall(const FlowTargetOptions& opts) {
  client::QueryValues q;
  // The content id wins when both are given: with content id 7 and processor id 9 the query is
  // contentBizId=7 and the 9 is dropped.
  if (!opts.ContentBizID.empty()) {
    q["contentBizId"] = {opts.ContentBizID};
    return std::pair{PaasMethod("flow", "log"), std::move(q)};
  }
  if (!opts.ProcessorInstanceID.empty()) {
    q["processorInstanceId"] = {opts.ProcessorInstanceID};
    return std::pair{PaasMethod("flow", "log-instance"), std::move(q)};
  }
  return Fail(std::string(kTargetRequired));
}

Result<std::pair<kit::Method, client::QueryValues>> FlowButtonsCall(const FlowTargetOptions& opts) {
  client::QueryValues q;
  // With content id 7, node 3 and template 5 this branch sends contentBizId=7 and
  // nodeInstanceId=3.
  if (!opts.ContentBizID.empty()) {
    q["contentBizId"] = {opts.ContentBizID};
    putIfSet(q, "nodeInstanceId", opts.NodeInstanceID);
    return std::pair{PaasMethod("flow", "buttons"), std::move(q)};
  }
  if (!opts.ProcessorInstanceID.empty()) {
    q["processorInstanceId"] = {opts.ProcessorInstanceID};
    putIfSet(q, "nodeInstanceId", opts.NodeInstanceID);
    putIfSet(q, "formTemplateId", opts.FormTemplateID);
    return std::pair{PaasMethod("flow", "buttons-instance"), std::move(q)};
  }
  return Fail(std::string(kTargetRequired));
}

CLI::App* flowLogCmd(CLI::App& parent, cmdutil::Factory& f) {
  // false leaves out the two flags that FlowLogCall does not read.
  return targetCmd(parent, f, "log", "Get workflow log", false, FlowLogCall);
}

CLI::App* flowButtonsCmd(CLI::App& parent, cmdutil::Factory& f) {
  return targetCmd(parent, f, "buttons", "Get available workflow buttons", true, FlowButtonsCall);
}

}  // namespace qor::cmd::paas
