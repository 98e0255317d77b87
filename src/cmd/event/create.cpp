/*
 * Turns the command line of `event create submit` into one JSON request, sends it and reports what
 * became of the event. The body is either given whole or put together by quickBody from the single
 * flags. The steps keep a fixed order: build the body, preview the fields if asked, call the
 * service, classify the answer, print. A body that cannot be built therefore ends the run before
 * the create call. The options live in one shared object that the flags fill and the run callback
 * reads.
 */
#include "cmd/event/create.h"

#include <boost/json.hpp>
#include <memory>

#include "cmd/event/field_metas.h"
#include "cmd/event/methods.h"
#include "cmd/event/mutation.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "kit/call.h"
#include "kit/field_preview.h"
#include "kit/json_body.h"
#include "kit/status.h"

namespace qor::cmd::event {
namespace {

namespace json = boost::json;

// An empty flag counts as not given, so its key stays out of the object instead of being sent as
// an empty string; a given one replaces any value already under the key.
void setGiven(json::object& o, std::string_view key, const std::string& flag) {
  if (!flag.empty()) o[key] = flag;
}

Result<json::object> quickBody(const EventCreateOptions& opts) {
  const EventFieldFlags& in = opts.Fields;
  if (opts.TemplateID.empty()) return Fail("--template-id is required (or use --data/--file)");
  if (opts.TemplateName.empty()) return Fail("--template-name is required (or use --data/--file)");
  auto attribute = parseCustomFieldsJSON(in.CustomFields);
  if (!attribute) return std::unexpected(attribute.error());
  // Runs after the custom fields are parsed, so --level wins over a "level" inside them:
  // {"level":"low"} with --level high gives "high". It must also come before attribute is moved
  // into body.
  setGiven(*attribute, "level", in.Level);
  json::object body{{"templateId", opts.TemplateID},
                    {"templateName", opts.TemplateName},
                    {"attribute", std::move(*attribute)},
                    {"products", json::array()},
                    {"synergies", json::array()}};
  setGiven(body, "cusId", in.CustomerID);
  setGiven(body, "cusName", in.CustomerName);
  setGiven(body, "lmId", in.LinkmanID);
  setGiven(body, "lmName", in.LinkmanName);
  setGiven(body, "lmPhone", in.LinkmanPhone);
  setGiven(body, "lmEmail", in.LinkmanEmail);
  setGiven(body, "executorId", in.ExecutorID);
  setGiven(body, "executorName", in.ExecutorName);
  // Without address flags the cusAddress key is absent rather than an empty object.
  if (anyAddressFlag(in)) {
    json::object address;
    setAddressFlags(address, in);
    body["cusAddress"] = std::move(address);
  }
  if (!in.PlanStartTime.empty()) {
    // The time goes out as a JSON number, unlike the plain text of the flags above; text that does
    // not parse stops the build.
    auto t = parseEpochMillis("--plan-start-time", in.PlanStartTime);
    if (!t) return std::unexpected(t.error());
    body["planStartTime"] = *t;
  }
  if (!in.PlanEndTime.empty()) {
    auto t = parseEpochMillis("--plan-end-time", in.PlanEndTime);
    if (!t) return std::unexpected(t.error());
    body["planEndTime"] = *t;
  }
  return body;
}

}  // namespace

// The two template checks sit in quickBody, so a body given whole is not tested for templateId or
// templateName here.
Result<std::string> buildEventCreateBody(const EventCreateOptions& opts) {
  const EventFieldFlags& in = opts.Fields;
  auto body = !in.File.empty() || !in.Data.empty() ? givenBody(in) : quickBody(opts);
  if (!body) return std::unexpected(body.error());
  return kit::EncodeBody(*body);
}

Result<void> runEventCreate(const EventCreateOptions& opts, cmdutil::Factory& f) {
  auto body = buildEventCreateBody(opts);
  if (!body) return std::unexpected(body.error());
  // The preview needs the template ID from its flag, so a type named just inside a whole body
  // shows nothing. It is written to the error stream and does not hold back the creation that
  // follows.
  if (opts.ShowFields && !opts.TemplateID.empty() && f.io.err != nullptr) {
    kit::PrintFieldPreview(*f.io.err, "📋 Event Fields for template '" + opts.TemplateID + "':",
                           loadEventFormatFieldMetas(f, opts.TemplateID));
  }
  auto answer = kit::CallMethod(f, kCreateMethod, std::nullopt, *body);
  if (!answer) return std::unexpected(answer.error());
  auto outcome = classifyEventMutationResponse(*answer);
  if (!outcome) return std::unexpected(outcome.error());
  const std::string& id = outcome->EventID;
  if (outcome->Success) {
    kit::PrintStatus(f, id.empty() ? "✓ Event created" : "✓ Event created (id=" + id + ")");
  } else if (outcome->ApprovalPending) {
    // Not an error, since the event exists by now. With id "e1" and message "needwait" the line
    // reads "✓ Event created (id=e1), but assignment did not complete: needwait", and the answer
    // is still printed below.
    kit::PrintStatus(
        f, (id.empty() ? std::string("✓ Event created") : "✓ Event created (id=" + id + ")") +
               ", but assignment did not complete: " + outcome->Message);
  } else {
    return Fail("event creation failed: " + outcome->Message);
  }
  // The answer object as the service sent it, written as every payload is (keys in order).
  return cmdutil::PrintRawJSON(f.io, *answer);
}

CLI::App* eventCreateCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "create", "Create an event");
  eventCreateSubmitCmd(*cmd, f);
  return cmd;
}

CLI::App* eventCreateSubmitCmd(CLI::App& parent, cmdutil::Factory& f) {
  // The run callback holds a copy of this pointer, so the strings the flags write into outlive
  // this function; f is held by reference and must outlive the command.
  auto opts = std::make_shared<EventCreateOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "submit", "Submit event creation",
      "Create an event.\n\n/event/createInner creates the event first, then — only if "
      "--executor-id was\ngiven — separately checks whether the assignment needs approval. So a "
      "FAIL\nresponse with errorCode 10003/10004 (or message \"needwait\") still means the\nevent "
      "was created; only the assignment is pending. Any other FAIL means\nnothing was created.");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  EventFieldFlags& in = opts->Fields;
  cmdutil::StringFlag(cmd, f, "--template-id", opts->TemplateID,
                      "event type/template ID (required without --data/--file)");
  cmdutil::StringFlag(cmd, f, "--template-name", opts->TemplateName,
                      "event type name, must match template-id (required without --data/--file)");
  addPartyFlags(cmd, f, in, "priority (written into attribute.level)", "contact person phone");
  cmdutil::StringFlag(cmd, f, "--linkman-email", in.LinkmanEmail, "contact person email");
  addAddressFlags(cmd, f, in);
  cmdutil::StringFlag(cmd, f, "--executor-id", in.ExecutorID,
                      "executor userId; omit to create the event unassigned");
  cmdutil::StringFlag(cmd, f, "--executor-name", in.ExecutorName,
                      "executor display name (send alongside --executor-id)");
  addPlanAndBodyFlags(cmd, f, in);
  cmdutil::BoolFlag(cmd, f, "--show-fields", opts->ShowFields,
                    "show available fields for the event type before creating");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runEventCreate(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::event
