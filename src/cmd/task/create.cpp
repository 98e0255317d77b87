/*
 * Turns the `task create submit` flags into a JSON request and sends it once the service's
 * approval checks let it through. runTaskCreate drives the path: buildCreateBody makes one JSON
 * text, checkApproval asks both checks about that text, and the create call sends the same text,
 * so the order created is the order that was checked. An error or an approval request ends the run
 * before the create call. The command builders at the end only bind flags to a shared options
 * object and register the run.
 */
#include "cmd/task/create.h"

#include <memory>

#include "cmd/task/approval.h"
#include "cmd/task/field_metas.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "kit/call.h"
#include "kit/field_preview.h"
#include "kit/json_body.h"
#include "kit/status.h"
#include "text/utf8.h"

namespace qor::cmd::task {
namespace {

const kit::Method kCheckVip{"task", "task-mutation", "create-check-vip-approve"};
const kit::Method kCheckApprove{"task", "task-mutation", "create-check-approve"};
const kit::Method kCreate{"task", "task-mutation", "create"};

// Each check pairs its own answer key with its own wording. The lambdas capture nothing, which is
// what lets them convert to the plain function pointer that ApprovalCheck holds.
const ApprovalCheck kVipCheck{
    [](const boost::json::object& a) { return isTrue(a, "needVipApprove"); },
    "⚠️  VIP Approval required. Please check the following information:",
    "VIP approval check failed", "VIP approval check returned unsuccess"};
const ApprovalCheck kApproveCheck{
    [](const boost::json::object& a) { return isTrue(a, "needApprove"); }, kApprovalRequired,
    "approval check failed", "approval check returned unsuccess"};

// Asks both checks, then reads their answers in order. Returns whether creation goes on.
Result<bool> checkApproval(cmdutil::Factory& f, const std::string& body) {
  // The VIP check takes the create body nested under "createInfo", so the text is parsed back into
  // an object. A --data or --file text that ParseObject rejects therefore stops here, before
  // either check is sent; with --no-approve this parse does not happen.
  auto parsed = kit::ParseObject(body);
  if (!parsed) return FailWrap(parsed.error(), "parse request body for VIP check");
  boost::json::object vip{
      {"action", "create"}, {"createInfo", std::move(*parsed)}, {"isCreateAndAllot", false}};
  auto vipBody = kit::EncodeBody(vip);
  if (!vipBody) return std::unexpected(vipBody.error());
  auto vipAnswer = kit::CallMethod(f, kCheckVip, std::nullopt, *vipBody);
  if (!vipAnswer) return std::unexpected(vipAnswer.error());
  // The ordinary check gets the bare body, without the wrapper. Both calls finish before either
  // answer is read, so an error from this one is reported even if the VIP answer already asks for
  // approval.
  auto answer = kit::CallMethod(f, kCheckApprove, std::nullopt, body);
  if (!answer) return std::unexpected(answer.error());
  auto goOn = readApprovalAnswer(f, *vipAnswer, kVipCheck);
  // An error and a false both go back as they are; the ordinary answer is read only when the VIP
  // answer lets the write go on.
  if (!goOn || !*goOn) return goOn;
  return readApprovalAnswer(f, *answer, kApproveCheck);
}

}  // namespace

void printTaskFieldPreview(std::ostream& out, std::string_view templateID,
                           const std::vector<dataformat::common::FieldMeta>& metas) {
  kit::PrintFieldPreview(out,
                         "📋 Task Fields for template '" + std::string(templateID) + "':", metas);
}

Result<std::string> buildCreateBody(const TaskCreateOptions& opts) {
  const TaskFieldFlags& in = opts.Fields;
  // A body given by flag replaces the quick flags: they are neither merged into it nor checked, so
  // the template ID may still be empty when this returns.
  if (!in.File.empty() || !in.Data.empty())
    return cmdutil::ParseBodyFlags(in.Data, in.File, nullptr);
  if (opts.TemplateID.empty()) return Fail("--template-id is required (or use --data/--file)");
  if (opts.TemplateName.empty()) return Fail("--template-name is required (or use --data/--file)");
  boost::json::object attribute;
  if (!in.CustomFields.empty()) {
    auto custom = kit::ParseObject(in.CustomFields);
    if (!custom) return FailWrap(custom.error(), "invalid custom fields JSON");
    // Custom fields land directly under the task's "attribute": {"a":1} becomes task.attribute.a =
    // 1. Without custom fields "attribute" is still sent, as an empty object.
    for (auto& [k, v] : *custom)
      attribute[k] = std::move(v);
  }
  boost::json::object task{{"templateId", opts.TemplateID},
                           {"templateName", opts.TemplateName},
                           {"attribute", std::move(attribute)}};
  // Must run before task is moved into body below; a later change to task would not reach the
  // request.
  setWorkFields(task, in);
  boost::json::object body{{"task", std::move(task)}};
  // The three helpers return nothing when they have no part to add, and the key is then left out
  // instead of being sent as null.
  if (auto c = createCustomer(in)) body["customer"] = std::move(*c);
  if (auto a = createAddress(in)) body["address"] = std::move(*a);
  if (auto l = createLinkman(in)) body["linkman"] = std::move(*l);
  if (!in.Flow.empty()) body["flow"] = in.Flow;
  if (!in.EventID.empty()) body["eventId"] = in.EventID;
  if (!in.EventNo.empty()) body["eventNo"] = in.EventNo;
  // An empty tick leaves the key out, while a text that parseDecimal gives no value for is sent as
  // 0.
  if (!in.Tick.empty()) body["tick"] = parseDecimal(in.Tick).value_or(0);
  return kit::EncodeBody(body);
}

Result<void> runTaskCreate(const TaskCreateOptions& opts, cmdutil::Factory& f) {
  auto body = buildCreateBody(opts);
  if (!body) return std::unexpected(body.error());
  // The template ID is tested again because a --data or --file body does not require the flag. The
  // preview goes to the error stream, which keeps the output stream for the service's JSON.
  if (opts.ShowFields && !opts.TemplateID.empty() && f.io.err != nullptr) {
    printTaskFieldPreview(*f.io.err, opts.TemplateID, loadTaskFormatFieldMetas(f, opts.TemplateID));
  }
  if (!opts.NoApprove) {
    auto goOn = checkApproval(f, *body);
    if (!goOn) return std::unexpected(goOn.error());
    // Stopping for approval counts as success: the notice is already written, and nothing has been
    // created.
    if (!*goOn) return {};
  }
  kit::PrintStatus(f, "✓ No approval required, creating task...");
  auto created = kit::CallMethod(f, kCreate, std::nullopt, *body);
  if (!created) return std::unexpected(created.error());
  kit::PrintStatus(f, "✓ Task created successfully");
  return cmdutil::PrintRawJSON(f.io, *created);
}

CLI::App* taskCreateCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "create", "Create a task (work order)");
  taskCreateSubmitCmd(*cmd, f);
  return cmd;
}

CLI::App* taskCreateSubmitCmd(CLI::App& parent, cmdutil::Factory& f) {
  // The flags write into this object when the command line is parsed, after this function has
  // returned. The run callback's copy of the pointer keeps it alive until then; f is held by
  // reference and must outlive the command.
  auto opts = std::make_shared<TaskCreateOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "submit",
                                      "Submit task creation (combined confirm + do) - checks "
                                      "approval requirement and creates if no approval needed");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  TaskFieldHelp help{"customer ID  [from: customer list]",
                     "contact person ID  [from: customer linkman search --customer-id <id>]",
                     "event ID (for event-to-task conversion)"};
  addPartyFlags(cmd, f, opts->Fields, help);
  cmdutil::StringFlag(cmd, f, "--template-id", opts->TemplateID,
                      "task type ID (required without --data/--file)");
  cmdutil::StringFlag(cmd, f, "--template-name", opts->TemplateName,
                      "task type name, must match template-id (required without --data/--file)");
  addWorkFlags(cmd, f, opts->Fields, help);
  cmdutil::BoolFlag(cmd, f, "--no-approve", opts->NoApprove,
                    "skip approval check and directly create task");
  cmdutil::BoolFlag(cmd, f, "--show-fields", opts->ShowFields,
                    "show available fields for the task type before creating");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runTaskCreate(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::task
