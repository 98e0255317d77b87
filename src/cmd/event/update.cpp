#include "cmd/event/update.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cmd/event/methods.h"
#include "cmd/event/mutation.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "kit/body.h"
#include "kit/call.h"
#include "kit/json_body.h"
#include "kit/status.h"

namespace qor::cmd::event {
namespace {

namespace json = boost::json;
namespace common = dataformat::common;

// Anything but a list, including an absent key, gives an empty list, so the body holds a list
// under such a key whatever was stored.
json::array listOf(const json::object& e, std::string_view key) {
  const json::value& v = common::ValueAt(e, key);
  return v.is_array() ? v.get_array() : json::array();
}

// The fallback to an empty object matters to buildEventUpdateBody, which later opens "attribute"
// with as_object and would throw on another kind.
json::object objectOf(const json::object& e, std::string_view key) {
  const json::value& v = common::ValueAt(e, key);
  return v.is_object() ? v.get_object() : json::object();
}

// An empty flag counts as not given, so the stored value stays; a quick flag can replace a value
// but not clear it.
void setGiven(json::object& o, std::string_view key, const std::string& flag) {
  if (!flag.empty()) o[key] = flag;
}

// The --data/--file body with --event-id as its "id".
Result<std::string> bodyFromFlags(const EventUpdateOptions& opts, std::string_view given) {
  auto body = givenBody(given);
  if (!body) return std::unexpected(body.error());
  if (!opts.EventID.empty()) (*body)["id"] = opts.EventID;
  return kit::EncodeBody(*body);
}

Result<std::string> bodyFromEvent(const EventUpdateOptions& opts, cmdutil::Factory& f) {
  const EventFieldFlags& in = opts.Fields;
  kit::PrintStatus(f, "⏳ Fetching current event state...");
  auto current = fetchEventForEdit(f, opts.EventID);
  if (!current) return std::unexpected(current.error());
  // Tested before the flags are parsed, so an event in approval reports that error even when a
  // flag is wrong too.
  if (common::Int(common::ValueAt(*current, "inApprove")) == 1) {
    return Fail("event is currently in approval and cannot be modified (审批中事件无法修改)");
  }
  auto custom = parseCustomFieldsJSON(in.CustomFields);
  if (!custom) return std::unexpected(custom.error());
  // Only the error matters here. The parsed value is dropped, and buildEventUpdateBody parses the
  // text again, where a failure would silently keep the stored time.
  if (!in.PlanStartTime.empty()) {
    if (auto t = parseEpochMillis("--plan-start-time", in.PlanStartTime); !t)
      return std::unexpected(t.error());
  }
  if (!in.PlanEndTime.empty()) {
    if (auto t = parseEpochMillis("--plan-end-time", in.PlanEndTime); !t)
      return std::unexpected(t.error());
  }
  return kit::EncodeBody(buildEventUpdateBody(*current, in, *custom, opts.EventID));
}

}  // namespace

Result<json::object> fetchEventForEdit(cmdutil::Factory& f, std::string_view id) {
  auto data =
      kit::CallMethod(f, kEditInfoMethod, client::QueryValues{{"eventId", {std::string(id)}}}, "");
  if (!data) return FailWrap(data.error(), "fetch event for edit");
  auto decoded = common::DecodeGeneric(*data);
  if (!decoded) return FailWrap(decoded.error(), "unexpected edit-info response format");
  if (!decoded->is_object()) {
    return FailWrap(Error("not a JSON object"), "unexpected edit-info response format");
  }
  // This points into the decoded answer, which is local, so the function returns a copy of the
  // object and not a reference to it.
  const json::value* event = decoded->get_object().if_contains("workEvent");
  if (event == nullptr || !event->is_object()) {
    return Fail("missing workEvent in edit-info response");
  }
  return event->get_object();
}

json::object buildEventUpdateBody(const json::object& e, const EventFieldFlags& flags,
                                  const json::object& customFields, std::string_view eventID) {
  json::object address = objectOf(e, "cusAddress");
  setAddressFlags(address, flags);

  json::object body;
  for (const char* key : {"id", "cusId", "cusName", "lmId", "lmName", "lmPhone", "lmEmail"})
    body[key] = kit::StoredText(e, key);
  // The update is for the event the user named, whatever id the fetched record gives.
  if (!eventID.empty()) body["id"] = eventID;
  body["cusAddress"] = std::move(address);
  for (const char* key : {"products", "deleteFiles", "subForms"})
    body[key] = listOf(e, key);
  for (const char* key : {"setLabel", "changeLabel", "timeZone", "planStartTime", "planEndTime"})
    body[key] = common::ValueAt(e, key);
  body["attribute"] = objectOf(e, "attribute");
  body["level"] = kit::StoredText(e, "level");

  setGiven(body, "cusId", flags.CustomerID);
  setGiven(body, "cusName", flags.CustomerName);
  setGiven(body, "lmId", flags.LinkmanID);
  setGiven(body, "lmName", flags.LinkmanName);
  setGiven(body, "lmPhone", flags.LinkmanPhone);
  // The plan times were checked before the body is built.
  if (auto t = parseEpochMillis("--plan-start-time", flags.PlanStartTime))
    body["planStartTime"] = *t;
  if (auto t = parseEpochMillis("--plan-end-time", flags.PlanEndTime)) body["planEndTime"] = *t;

  if (!customFields.empty()) {
    json::object& attribute = body["attribute"].as_object();
    for (const auto& [k, v] : customFields)
      attribute[k] = v;
    if (const auto* level = customFields.if_contains("level")) {
      std::string text = common::String(*level);
      if (!text.empty()) body["level"] = text;
    }
  }
  setGiven(body, "level", flags.Level);
  return body;
}

Result<void> runEventUpdate(const EventUpdateOptions& opts, cmdutil::Factory& f) {
  auto body = kit::Body(
      opts.Fields.Data, opts.Fields.File, kit::Blank::QuickWhenUnset,
      [&]() -> Result<std::string> {
        if (opts.EventID.empty()) return Fail("--event-id is required (or use --data/--file)");
        return bodyFromEvent(opts, f);
      },
      [&](std::string&& given) { return bodyFromFlags(opts, given); });
  if (!body) return std::unexpected(body.error());
  kit::PrintStatus(f, "✓ Updating event...");
  auto answer = kit::CallMethod(f, kUpdateMethod, std::nullopt, *body);
  if (!answer) return std::unexpected(answer.error());
  auto outcome = classifyEventMutationResponse(*answer);
  if (!outcome) return std::unexpected(outcome.error());
  if (!outcome->Success) return Fail("event update failed: " + outcome->Message);
  const std::string& id = outcome->EventID;
  kit::PrintStatus(f, id.empty() ? "✓ Event updated" : "✓ Event updated (id=" + id + ")");
  // The answer object as the service sent it, written as every payload is (keys in order).
  return cmdutil::PrintRawJSON(f.io, *answer);
}

CLI::App* eventUpdateCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "update", "Update an event");
  eventUpdateSubmitCmd(*cmd, f);
  return cmd;
}

CLI::App* eventUpdateSubmitCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<EventUpdateOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "submit", "Submit event update — fetches current state then applies changes",
      "Update an event.\n\n/event/update OVERWRITES cusId/cusName/lmId/lmName/lmPhone/cusAddress/\n"
      "products/planStartTime/planEndTime/subForms/setLabel/changeLabel with\nwhatever is in the "
      "request — fields you don't send get wiped. In quick-flags\nmode this command always "
      "fetches the event's current state first (event\nedit-info) and resends the full field "
      "set plus your overrides, so omitted\nfields are preserved rather than cleared.\n\nEvents "
      "currently in approval (inApprove==1) are rejected by the backend with\n\"审批中事件无法修改"
      "\".");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  cmdutil::StringFlag(cmd, f, "--event-id", opts->EventID,
                      "event ID (UUID) to update (required without --data/--file)");
  addPartyFlags(cmd, f, opts->Fields,
                "priority (overwrites attribute.level unconditionally on the backend)",
                "contact person phone (email cannot be changed here: the backend update endpoint "
                "ignores lmEmail)");
  addAddressFlags(cmd, f, opts->Fields);
  addPlanAndBodyFlags(cmd, f, opts->Fields);
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runEventUpdate(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::event
