/*
 * Builds an allotment request, asks the service whether it needs approval, and submits it if not.
 * The body comes from --data/--file or from the quick flags; with the quick flags, a keyword
 * search may first pick the executor through a call of its own. The confirm call and the allot
 * call receive the same body, so what was checked is what is submitted. Progress goes out as
 * status notices, apart from the service's final answer.
 */
#include "cmd/task/alloc.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cmd/task/approval.h"
#include "cmd/task/task_fields.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/common/write_table.h"
#include "kit/body.h"
#include "kit/call.h"
#include "kit/json_body.h"
#include "kit/status.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::cmd::task {
namespace {

namespace json = boost::json;

// Each triple gives the service, resource and method that kit::CallMethod is to call.
const kit::Method kUserSearch{"task", "task-query", "allot-user-search"};
const kit::Method kConfirm{"task", "task-mutation", "alloc-confirm"};
const kit::Method kAlloc{"task", "task-mutation", "alloc"};

// An answer whose "errorCode" reads as 10003 asks for approval.
constexpr std::int64_t kNeedsApprovalCode = 10003;

const ApprovalCheck kConfirmCheck{
    [](const json::object& a) {
      // The code is turned into text and then parsed, so its JSON type is not tested here. An
      // answer without the code does not match.
      const json::value* code = a.if_contains("errorCode");
      return code != nullptr &&
             parseDecimal(dataformat::common::String(*code)) == kNeedsApprovalCode;
    },
    kApprovalRequired, "confirm check failed", "confirm check returned unsuccess"};

// A text "userId" stands in for a missing or non-text "id".
void fillID(json::object& user) {
  // With "userId" "u7", a missing "id" or a numeric one becomes "u7". An "id" that is already text
  // is kept, even when it is empty.
  const json::value* id = user.if_contains("id");
  const json::value* userID = user.if_contains("userId");
  if ((id == nullptr || !id->is_string()) && userID != nullptr && userID->is_string()) {
    json::value copy = *userID;  // inserting "id" may move the object's members
    user["id"] = std::move(copy);
  }
}

// The candidates as rows "index" (from 1, as text), "id" and "name", on the error stream (they
// are a notice, not the command's data): a table in table format, indented JSON otherwise.
Result<void> showUsers(cmdutil::Factory& f, const std::vector<json::object>& users) {
  kit::PrintStatus(f, "📋 Search Results:");
  dataformat::common::ListView view;
  view.Columns = {{.Field = "index", .Label = "#"},
                  {.Field = "id", .Label = "User ID"},
                  {.Field = "name", .Label = "名字"}};
  for (std::size_t i = 0; i < users.size(); ++i) {
    // The "name" column is filled from the user's "displayName". Numbering starts at 1, so the
    // user that searchAndSelectUser picks is row 1.
    view.Rows.push_back(
        json::object{{"index", std::to_string(i + 1)},
                     {"id", dataformat::common::ValueAt(users[i], "id")},
                     {"name", dataformat::common::ValueAt(users[i], "displayName")}});
  }
  if (f.io.outputFormat == "table") {
    // Without an error stream the table is skipped and the search still succeeds, since the
    // listing is just a notice.
    if (f.io.err == nullptr) return {};
    return dataformat::common::WriteTable(*f.io.err, view);
  }
  json::array rows = view.Rows.ToArray();
  auto text = text::EncodeJSON(text::SortedKeys(rows), {.indent = 2});
  if (!text) return std::unexpected(text.error());
  kit::PrintStatus(f, *text);
  return {};
}

// The body the quick flags make.
Result<std::string> quickAllocBody(cmdutil::Factory& f, const TaskAllocOptions& opts) {
  // Checked before the executor is resolved, because that step may call the service.
  if (opts.TaskID.empty()) return Fail("--task-id is required (or use --data/--file)");
  auto executor = resolveExecutorID(f, opts);
  if (!executor) return std::unexpected(executor.error());
  json::object body{{"taskId", opts.TaskID}, {"executorId", *executor}};
  const std::pair<const char*, const std::string*> optional[] = {
      {"synergies", &opts.Synergies},
      {"operateCode", &opts.OperateCode},
      {"planStartTime", &opts.PlanStartTime},
      {"planEndTime", &opts.PlanEndTime},
  };
  for (const auto& [key, value] : optional) {
    // Empty flags leave their key out of the body instead of sending an empty text. Synergies goes
    // in as a JSON string, so its quotes are escaped rather than its content becoming nested JSON.
    if (!value->empty()) body[key] = *value;
  }
  return kit::EncodeBody(body);
}

Result<std::string> buildAllocRequestBody(cmdutil::Factory& f, const TaskAllocOptions& opts) {
  // The quick flags are handed over as a callback, so their checks and a possible user search run
  // only if kit::Body asks for them.
  return kit::Body(opts.Data, opts.File, kit::Blank::QuickWhenUnset,
                   [&] { return quickAllocBody(f, opts); });
}

}  // namespace

std::optional<json::object> extractUserFromMap(const json::value& element) {
  const json::object* o = element.if_object();
  if (o == nullptr) return std::nullopt;
  // A nested user is accepted without a text id, while a flat element needs one: {"user":
  // {"displayName": "A"}} yields a candidate, {"displayName": "A"} does not. The caller must
  // therefore check the id again.
  if (const json::value* u = o->if_contains("user"); u != nullptr && u->is_object()) {
    json::object user = u->get_object();
    fillID(user);
    return user;
  }
  // Works on a copy because fillID may add a member and the element is const.
  json::object user = *o;
  fillID(user);
  const json::value* id = user.if_contains("id");
  if (id == nullptr || !id->is_string()) return std::nullopt;
  return user;
}

std::vector<json::object> collectSearchUsers(const json::object& answer) {
  std::vector<json::object> users;
  // This order decides the outcome: the first candidate becomes the executor, so "spUserList"
  // matters for the choice only when "organizationList" yields nobody. A missing or non-array list
  // is skipped, and duplicates are kept.
  for (const char* list : {"organizationList", "spUserList"}) {
    const json::value* v = answer.if_contains(list);
    if (v == nullptr || !v->is_array()) continue;
    for (const json::value& element : v->get_array()) {
      if (auto user = extractUserFromMap(element)) users.push_back(std::move(*user));
    }
  }
  return users;
}

Result<std::string> searchAndSelectUser(cmdutil::Factory& f, std::string_view taskID,
                                        std::string_view keyword) {
  if (taskID.empty()) return Fail("task-id is required for user search");
  json::object search{{"taskId", taskID},           {"keyword", keyword},
                      {"showDelete", false},        {"showOrg", true},
                      {"showTagIfSpUser", false},   {"showNoDistribute", false},
                      {"authKey", "TASK_DISPATCH"}, {"showSp", false}};
  auto body = kit::EncodeBody(search);
  if (!body) return std::unexpected(body.error());
  auto answer = kit::CallMethod(f, kUserSearch, std::nullopt, *body);
  if (!answer) return FailWrap(answer.error(), "user search failed");
  // A blank answer or a bare null means nothing was found. Caught here, it gets that message
  // instead of a parse or format error.
  std::string_view trimmed = text::TrimSpace(*answer);
  if (trimmed.empty() || trimmed == "null") return Fail("no search results");
  auto decoded = text::ParseJSON(trimmed);
  if (!decoded) return FailWrap(decoded.error(), "parse search response");
  if (!decoded->is_object()) return Fail("unexpected response format");
  std::vector<json::object> users = collectSearchUsers(decoded->get_object());
  if (users.empty()) return Fail("no users found");
  // A failed listing ends the search, so no user is chosen that could not be shown.
  if (auto r = showUsers(f, users); !r) return std::unexpected(r.error());
  kit::PrintStatus(
      f, "ℹ️  Using first result. To select another user, run with --executor-id <user-id>");
  // Needed because a nested user may have come through without a text id. The search then fails
  // instead of trying the next candidate.
  const json::value* id = users.front().if_contains("id");
  if (id == nullptr || !id->is_string()) return Fail("invalid user ID format");
  return std::string(id->get_string());
}

Result<std::string> resolveExecutorID(cmdutil::Factory& f, const TaskAllocOptions& opts) {
  // The search wins when both --search-user and --executor-id are given.
  if (!opts.SearchUser.empty()) {
    auto id = searchAndSelectUser(f, opts.TaskID, opts.SearchUser);
    if (!id) return id;
    // An empty text passes the type check in searchAndSelectUser, so it is stopped here before it
    // can reach the body as "executorId".
    if (id->empty()) return Fail("no user selected");
    kit::PrintStatus(f, "✓ Selected executor: " + *id);
    return id;
  }
  if (!opts.ExecutorID.empty()) return opts.ExecutorID;
  return Fail("--executor-id or --search-user is required (or use --data/--file)");
}

Result<void> runTaskAlloc(const TaskAllocOptions& opts, cmdutil::Factory& f) {
  // Built once and reused for both calls; building it again could repeat the user search and pick
  // someone else.
  auto body = buildAllocRequestBody(f, opts);
  if (!body) return std::unexpected(body.error());
  if (!opts.NoApprove) {
    auto answer = kit::CallMethod(f, kConfirm, std::nullopt, *body);
    if (!answer) return std::unexpected(answer.error());
    // There are three outcomes: an error ends the run as a failure, false ends it successfully
    // with nothing allotted, and true goes on to the allot call.
    auto goOn = readApprovalAnswer(f, *answer, kConfirmCheck);
    if (!goOn) return std::unexpected(goOn.error());
    if (!*goOn) return {};
  }
  kit::PrintStatus(f, "✓ No approval required, executing allot...");
  // This call makes the change. With --no-approve it is the first call to use the body, so the
  // service has not confirmed it beforehand.
  auto allotted = kit::CallMethod(f, kAlloc, std::nullopt, *body);
  if (!allotted) return std::unexpected(allotted.error());
  kit::PrintStatus(f, "✓ Allot submitted successfully");
  return cmdutil::PrintRawJSON(f.io, *allotted);
}

CLI::App* taskAllocCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "alloc", "Allot a task to an executor");
  // The "alloc" command gets no run callback here; the work is done by its "submit" child.
  taskAllocSubmitCmd(*cmd, f);
  return cmd;
}

CLI::App* taskAllocSubmitCmd(CLI::App& parent, cmdutil::Factory& f) {
  // Flags write into this object during parsing and the run callback reads it afterwards. Shared
  // ownership keeps it alive after this function returns.
  auto opts = std::make_shared<TaskAllocOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "submit",
                                      "Submit allot (combined confirm + do) - checks approval "
                                      "requirement and executes if no approval needed");
  // Declares the command as a write, since a successful run changes the task's allotment.
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::StringFlag(cmd, f, "--task-id", opts->TaskID,
                      "task ID (required without --data/--file)");
  cmdutil::StringFlag(
      cmd, f, "--executor-id", opts->ExecutorID,
      "executor userId or 'auto_dispatch' (required without --data/--file or --search-user)");
  cmdutil::StringFlag(cmd, f, "--search-user", opts->SearchUser,
                      "search user by keyword and select from results");
  cmdutil::StringFlag(cmd, f, "--synergies", opts->Synergies, "synergies JSON string");
  cmdutil::StringFlag(cmd, f, "--operate-code", opts->OperateCode, "operate code");
  cmdutil::StringFlag(cmd, f, "--plan-start-time", opts->PlanStartTime,
                      "plan start time (timestamp)");
  cmdutil::StringFlag(cmd, f, "--plan-end-time", opts->PlanEndTime, "plan end time (timestamp)");
  cmdutil::StringFlag(cmd, f, "--data", opts->Data, "complete JSON body (overrides quick flags)");
  cmdutil::StringFlag(cmd, f, "--file", opts->File, "JSON body file path (highest priority)");
  cmdutil::BoolFlag(cmd, f, "--no-approve", opts->NoApprove,
                    "skip approval check and directly execute allot");
  // The factory is captured by reference and must still exist when the command runs.
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runTaskAlloc(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::task
