/*
 * Edits an existing order along one of two paths that meet at the same call. If a whole body is
 * given, it is sent with the task ID put in when there is one. Otherwise the current record is
 * fetched, reshaped into an edit body and overlaid with the given flags. An error on either path
 * returns before the edit call, so no edit is requested until a full body exists.
 */
#include "cmd/task/update.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cmd/task/approval.h"
#include "cmd/task/methods.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/common/value_lookup.h"
#include "kit/body.h"
#include "kit/call.h"
#include "kit/json_body.h"
#include "kit/status.h"
#include "text/json.h"

namespace qor::cmd::task {
namespace {

namespace json = boost::json;

const kit::Method kEdit{"task", "task-mutation", "edit"};

// t's value under key when it is a list, else an empty list.
json::array listOf(const json::object& t, std::string_view key) {
  // A missing key gives a null pointer, so that test must come first. A JSON null or a text under
  // the key also ends as the empty list.
  const json::value* v = t.if_contains(key);
  return v != nullptr && v->is_array() ? v->get_array() : json::array();
}

// t's value under key when it is an object, else an empty object.
json::object objectOf(const json::object& t, std::string_view key) {
  // The result is a copy, so buildUpdateBody can lay flags over it without changing the fetched
  // record.
  const json::value* v = t.if_contains(key);
  return v != nullptr && v->is_object() ? v->get_object() : json::object();
}

void setGiven(json::object& o, std::string_view key, const std::string& flag) {
  // Stored values are set first and this runs after them: a stored "A" stays with an empty flag
  // and becomes "B" with the flag "B".
  if (!flag.empty()) o[key] = flag;
}

// The --data/--file body; with a task id, that id is set in its "task".
Result<std::string> bodyFromFlags(const TaskUpdateOptions& opts) {
  auto body = kit::Body(opts.Fields.Data, opts.Fields.File, kit::Blank::Missing);
  // Without a task ID there is nothing to merge, so the body goes back without being parsed and
  // encoded again. A failed body leaves here too, with its error.
  if (!body || opts.TaskID.empty()) return body;
  auto parsed = kit::ParseObject(*body);
  if (!parsed) return FailWrap(parsed.error(), "parse request body");
  // Indexing adds a null "task" when the key is absent, and the next step turns that null, or any
  // other non-object, into an empty object. With --task-id 7, {"task":"x"} becomes
  // {"task":{"id":"7","attribute":{}}}.
  json::value& task = (*parsed)["task"];
  if (!task.is_object()) task = json::object();
  task.get_object()["id"] = opts.TaskID;
  // Only presence counts: an "attribute" in the given body is kept whatever its value.
  if (!task.get_object().contains("attribute")) task.get_object()["attribute"] = json::object();
  return kit::EncodeBody(*parsed);
}

}  // namespace

Result<json::object> fetchTaskDetail(cmdutil::Factory& f, std::string_view id) {
  auto data = kit::CallMethod(f, kDetailMethod, client::QueryValues{{"id", {std::string(id)}}}, "");
  if (!data) return FailWrap(data.error(), "fetch task detail");
  // The order sits two levels down, under "initJson" and then "task". Each level has its own
  // message, so the error tells how far the reply could be followed.
  auto decoded = text::ParseJSON(*data);
  if (!decoded || !decoded->is_object()) return Fail("unexpected detail response format");
  const json::value* init = decoded->get_object().if_contains("initJson");
  if (init == nullptr || !init->is_object()) return Fail("missing initJson in detail response");
  const json::value* task = init->get_object().if_contains("task");
  if (task == nullptr || !task->is_object()) return Fail("missing task in detail response");
  // Copies the object out, because task points into decoded, which ends with this function.
  return task->get_object();
}

json::object buildUpdateBody(const json::object& t, const TaskFieldFlags& flags,
                             const json::object& customFields, std::string_view taskID) {
  json::object customer;
  if (const json::value* c = t.if_contains("customer"); c != nullptr && c->is_object()) {
    for (const char* key : {"id", "name"}) {
      json::value v = kit::StoredText(c->get_object(), key);
      // An empty text is left out and not sent as "", while a value that is not text is passed
      // through. The id "c1" with an empty name gives {"id":"c1"}.
      if (const auto* text = v.if_string(); text == nullptr || !text->empty())
        customer[key] = std::move(v);
    }
  }
  setGiven(customer, "id", flags.CustomerID);
  setGiven(customer, "name", flags.CustomerName);

  // The record keeps the contact in three flat members, which become one object here. Unlike the
  // customer's, these keys are present even when their value is empty.
  json::object linkman{{"id", kit::StoredText(t, "tlmId")},
                       {"name", kit::StoredText(t, "tlmName")},
                       {"phone", kit::StoredText(t, "tlmPhone")}};
  setGiven(linkman, "id", flags.LinkmanID);
  setGiven(linkman, "name", flags.LinkmanName);
  setGiven(linkman, "phone", flags.LinkmanPhone);

  // The stored address's own keys, which differ from the create body's.
  json::object address = objectOf(t, "taddress");
  setGiven(address, "country", flags.Country);
  setGiven(address, "province", flags.Province);
  setGiven(address, "city", flags.City);
  // Using the create body's "district" would leave the stored "dist" in place beside the new
  // value.
  setGiven(address, "dist", flags.District);
  setGiven(address, "address", flags.DetailAddress);
  setGiven(address, "latitude", flags.Latitude);
  setGiven(address, "longitude", flags.Longitude);

  json::object task;
  // The order is built from named keys, not copied from t, so a stored member that no step here
  // names is not sent.
  for (const char* key : {"id", "taskNo", "templateId", "description", "level", "serviceType",
                          "serviceContent", "serviceProviderQualification"}) {
    task[key] = kit::StoredText(t, key);
  }
  // The edit is for the order the user named, whatever id the fetched record gives.
  if (!taskID.empty()) task["id"] = taskID;
  // "planTime" is in neither list of copied keys, so it is sent only when --plan-time is given.
  for (const char* key : {"taskEstimatedMileage", "planStartTime", "planEndTime"})
    task[key] = dataformat::common::ValueAt(t, key);
  // These three are copied, because the same objects are moved into the outer body further down.
  task["customer"] = customer;
  task["linkman"] = linkman;
  task["address"] = address;
  for (const char* key : {"products", "attachment", "cardForms", "engineerQualification"})
    task[key] = listOf(t, key);
  json::object attribute = objectOf(t, "attribute");
  // The merge is one level deep: stored {"a":1,"b":2} with custom {"b":3} gives {"a":1,"b":3}, and
  // an object under a key is replaced whole.
  for (const auto& [k, v] : customFields)
    attribute[k] = v;
  task["attribute"] = std::move(attribute);
  task["tick"] = 0;
  // Must come after the stored values are copied, or they would overwrite the flags.
  setWorkFields(task, flags);

  // "eventId" and "flow" are blank unless their flags are given, as the fetched record is not
  // consulted for them. "eventNo" is added only with its flag.
  json::object body{{"customer", std::move(customer)},
                    {"linkman", std::move(linkman)},
                    {"address", std::move(address)},
                    {"eventId", ""},
                    {"flow", ""},
                    {"tick", 0}};
  setGiven(body, "flow", flags.Flow);
  setGiven(body, "eventId", flags.EventID);
  setGiven(body, "eventNo", flags.EventNo);
  // The value stands in both the body and the order and has to be equal in both. "1" sets 1 twice;
  // text that is no integer, such as "yes", leaves both at 0.
  if (auto tick = parseDecimal(flags.Tick)) {
    body["tick"] = *tick;
    task["tick"] = *tick;
  }
  body["task"] = std::move(task);
  return body;
}

Result<void> runTaskUpdate(const TaskUpdateOptions& opts, cmdutil::Factory& f) {
  const TaskFieldFlags& in = opts.Fields;
  Result<std::string> body;
  // On this path only --task-id is merged into the body; the other field flags, --custom-fields
  // included, are not read.
  if (!in.File.empty() || !in.Data.empty()) {
    body = bodyFromFlags(opts);
  } else {
    if (opts.TaskID.empty()) return Fail("--task-id is required (or use --data/--file)");
    kit::PrintStatus(f, "⏳ Fetching current task state...");
    auto current = fetchTaskDetail(f, opts.TaskID);
    if (!current) return std::unexpected(current.error());
    json::object custom;
    if (!in.CustomFields.empty()) {
      // Parsed after the fetch, so malformed JSON costs one read but stops the run before the
      // edit.
      auto parsed = kit::ParseObject(in.CustomFields);
      if (!parsed) return FailWrap(parsed.error(), "invalid --custom-fields JSON");
      custom = std::move(*parsed);
    }
    body = kit::EncodeBody(buildUpdateBody(*current, in, custom, opts.TaskID));
  }
  if (!body) return std::unexpected(body.error());
  kit::PrintStatus(f, "✓ Updating task...");
  auto updated = kit::CallMethod(f, kEdit, std::nullopt, *body);
  if (!updated) return std::unexpected(updated.error());
  kit::PrintStatus(f, "✓ Task updated successfully");
  return cmdutil::PrintRawJSON(f.io, *updated);
}

CLI::App* taskUpdateCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "update", "Update a task (work order)");
  // Built together with its parent, while the parent itself is registered lazily by taskCmd.
  taskUpdateSubmitCmd(*cmd, f);
  return cmd;
}

CLI::App* taskUpdateSubmitCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<TaskUpdateOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "submit", "Submit task update - fetches current state then applies changes");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::KeepFlagOrder(f, cmd);
  // Whether the ID is needed depends on --data and --file, so runTaskUpdate checks it and not the
  // flag definition.
  cmdutil::StringFlag(cmd, f, "--task-id", opts->TaskID,
                      "task ID (UUID) to update (required without --data/--file)");
  TaskFieldHelp help{"customer ID", "contact person ID", "event ID"};
  addPartyFlags(cmd, f, opts->Fields, help);
  addWorkFlags(cmd, f, opts->Fields, help);
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runTaskUpdate(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::task
