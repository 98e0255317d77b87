/*
 * Runs the task alloc submit command against a stubbed service and checks which calls it makes,
 * what bodies it sends and what it prints. A run may first search for a user and take the first
 * hit as executor, then asks for confirmation unless --no-approve is given, and then allots; a
 * failure in one step ends the run before the next. The cases share one server whose default
 * replies a case can override. A second test covers the helper that pulls a user out of one
 * element of a search answer.
 */
#include "cmd/task/alloc.h"

#include <gtest/gtest.h>

#include "cmd/task/write_cases.h"
#include "text/json.h"

namespace qor::cmd::task {
namespace {

using namespace testing;

// succ true is the answer after which the allotment follows at once. Envelope takes the inner
// result, and that inner result is what the command prints, without the wrapping.
const std::string kConfirmed = Envelope(R"({"succ":true,"errorCode":"","message":""})");
const std::string kAllotted = Envelope(R"({"state":"allocated"})");
// The progress lines are compared apart from the answer, so they must not turn up in kAllotOut.
// The first one is also expected under --no-approve, where no confirmation was asked for.
const std::string kAllotting = "✓ No approval required, executing allot...\n";
const std::string kAllotDone = "✓ Allot submitted successfully\n";
const std::string kAllotOut = R"({"state":"allocated"})"
                              "\n";
// A user of the organisation (its id as userId) and one of a service provider (flat).
const std::string kTwoUsers = Envelope(
    R"({"organizationList":[{"user":{"userId":"a1","displayName":"A"},"tagName":"华东"},7],)"
    R"("spUserList":[{"displayName":"nobody"},{"id":"b2","displayName":"B"}]})");
// The two lists are joined, organisation first, and numbered after unusable elements are dropped:
// the bare 7 and the entry without an id go, so b2, the fourth element of kTwoUsers, gets index 2.
// The index is text, not a number.
const std::string kListed =
    "📋 Search Results:\n"
    "[\n  {\n    \"id\": \"a1\",\n    \"index\": \"1\",\n    \"name\": \"A\"\n  },\n"
    "  {\n    \"id\": \"b2\",\n    \"index\": \"2\",\n    \"name\": \"B\"\n  }\n]\n"
    "ℹ️  Using first result. To select another user, run with --executor-id <user-id>\n";

TEST(TaskAllocSubmit, ExecutorConfirmationAndAllotment) {
  // The user search has no default reply here, so a case that passes --search-user brings its own.
  WriteServer server({{kConfirmPath, kConfirmed}, {kAllotPath, kAllotted}});
  // Keys come out in alphabetical order and flag values stay text, so planStartTime is "1" and not
  // 1. The synergies value is a JSON string that itself holds JSON, hence the escaped quotes; a
  // real array would not match. Confirmation and allotment are sent this same body.
  const std::string flagsBody =
      R"({"executorId":"U","operateCode":"OC","planStartTime":"1","synergies":"[{\"userId\":\"u2\"}]","taskId":"T"})";
  // A case gives its name, the arguments, its own replies, the paths expected to be called,
  // expected bodies, the output and the error; the output format and progress text may follow. The
  // bodies need not cover every path called. With succ false, errorCode 10003 shows the answer and
  // ends without an error, while "10001" ends in one. A numeric user id such as 7 is listed and
  // then refused, so the list is expected even though that run fails.
  std::vector<WriteCase> cases = {
      {"task id missing",
       {"task", "alloc", "submit", "--executor-id", "U"},
       {},
       {},
       {},
       "",
       "--task-id is required (or use --data/--file)"},
      {"neither executor nor search",
       {"task", "alloc", "submit", "--task-id", "T"},
       {},
       {},
       {},
       "",
       "--executor-id or --search-user is required (or use --data/--file)"},
      {"confirmed, then allotted; synergies go as the text given",
       {"task", "alloc", "submit", "--task-id", "T", "--executor-id", "U", "--synergies",
        R"([{"userId":"u2"}])", "--operate-code", "OC", "--plan-start-time", "1"},
       {},
       {kConfirmPath, kAllotPath},
       {{kConfirmPath, flagsBody}, {kAllotPath, flagsBody}},
       kAllotOut,
       "",
       "raw",
       kAllotting + kAllotDone},
      {"the search's first hit wins over --executor-id",
       {"task", "alloc", "submit", "--task-id", "T", "--executor-id", "U", "--search-user", "张"},
       {{kUserSearchPath, kTwoUsers}},
       {kUserSearchPath, kConfirmPath, kAllotPath},
       {{kUserSearchPath,
         R"({"authKey":"TASK_DISPATCH","keyword":"张","showDelete":false,"showNoDistribute":false,)"
         R"("showOrg":true,"showSp":false,"showTagIfSpUser":false,"taskId":"T"})"},
        {kAllotPath, R"({"executorId":"a1","taskId":"T"})"}},
       kAllotOut,
       "",
       "raw",
       kListed + "✓ Selected executor: a1\n" + kAllotting + kAllotDone},
      {"the candidates as a table",
       {"task", "alloc", "submit", "--task-id", "T", "--search-user", "x", "--no-approve"},
       {{kUserSearchPath, kTwoUsers}},
       {kUserSearchPath, kAllotPath},
       {},
       "+-------+-----------+\n"
       "| KEY   | VALUE     |\n"
       "+-------+-----------+\n"
       "| state | allocated |\n"
       "+-------+-----------+\n",
       "",
       "table",
       "📋 Search Results:\n"
       "+---+---------+------+\n"
       "| # | USER ID | 名字 |\n"
       "+---+---------+------+\n"
       "| 1 | a1      | A    |\n"
       "+---+---------+------+\n"
       "| 2 | b2      | B    |\n"
       "+---+---------+------+\n"
       "ℹ️  Using first result. To select another user, run with --executor-id <user-id>\n"
       "✓ Selected executor: a1\n" +
           kAllotting + kAllotDone},
      {"a numeric first id fails after the list is shown",
       {"task", "alloc", "submit", "--task-id", "T", "--search-user", "x"},
       {{kUserSearchPath,
         Envelope(R"({"organizationList":[{"user":{"id":7,"displayName":"A"}}]})")}},
       {kUserSearchPath},
       {},
       "",
       "invalid user ID format",
       "raw",
       "📋 Search Results:\n[\n  {\n    \"id\": 7,\n    \"index\": \"1\",\n    \"name\": \"A\"\n  "
       "}\n]\n"
       "ℹ️  Using first result. To select another user, run with --executor-id <user-id>\n"},
      {"no users",
       {"task", "alloc", "submit", "--task-id", "T", "--search-user", "x"},
       {{kUserSearchPath, Envelope(R"({"organizationList":[],"spUserList":[{"name":"x"}]})")}},
       {kUserSearchPath},
       {},
       "",
       "no users found"},
      {"no answer",
       {"task", "alloc", "submit", "--task-id", "T", "--search-user", "x"},
       {{kUserSearchPath, Envelope("null")}},
       {kUserSearchPath},
       {},
       "",
       "no search results"},
      {"an answer that is no object",
       {"task", "alloc", "submit", "--task-id", "T", "--search-user", "x"},
       {{kUserSearchPath, Envelope("[]")}},
       {kUserSearchPath},
       {},
       "",
       "unexpected response format"},
      {"a failed search",
       {"task", "alloc", "submit", "--task-id", "T", "--search-user", "x"},
       {{kUserSearchPath, "HTTP 500"}},
       {kUserSearchPath},
       {},
       "",
       "user search failed: http 500"},
      {"approval needed: the answer is shown, nothing allotted",
       {"task", "alloc", "submit", "--task-id", "T", "--executor-id", "U"},
       {{kConfirmPath, Envelope(R"({"errorCode":10003,"message":"需审批","succ":false})")}},
       {kConfirmPath},
       {},
       R"({"errorCode":10003,"message":"需审批","succ":false})"
       "\n",
       "",
       "raw",
       "⚠️  Approval required. Please check the following information:\n"},
      {"a failed confirmation with its message",
       {"task", "alloc", "submit", "--task-id", "T", "--executor-id", "U"},
       {{kConfirmPath, Envelope(R"({"succ":false,"errorCode":"10001","message":"状态不对"})")}},
       {kConfirmPath},
       {},
       "",
       "confirm check failed: 状态不对"},
      {"a failed confirmation without a message",
       {"task", "alloc", "submit", "--task-id", "T", "--executor-id", "U"},
       {{kConfirmPath, Envelope(R"({"succ":false})")}},
       {kConfirmPath},
       {},
       "",
       "confirm check returned unsuccess"},
      {"a confirmation that is no object lets the allotment go on",
       {"task", "alloc", "submit", "--task-id", "T", "--executor-id", "auto_dispatch"},
       {{kConfirmPath, Envelope("true")}},
       {kConfirmPath, kAllotPath},
       {{kAllotPath, R"({"executorId":"auto_dispatch","taskId":"T"})"}},
       kAllotOut,
       "",
       "raw",
       kAllotting + kAllotDone},
      {"a failed confirmation call allots nothing",
       {"task", "alloc", "submit", "--task-id", "T", "--executor-id", "U"},
       {{kConfirmPath, "HTTP 503"}},
       {kConfirmPath},
       {},
       "",
       "http 503"},
      {"the given body without confirmation",
       {"task", "alloc", "submit", "--data", R"({"taskId":"T", "executorId":"U"})", "--no-approve",
        "--task-id", "ignored"},
       {},
       {kAllotPath},
       {{kAllotPath, R"({"taskId":"T", "executorId":"U"})"}},
       kAllotOut,
       "",
       "raw",
       kAllotting + kAllotDone},
  };
  server.Run(cases);
}

// An object under user wins and is returned even when it has no id. Otherwise the element itself
// is the user, provided it has a text id or userId. A text id is kept; failing that, a text userId
// is copied into id. A caller therefore still has to check the id of a user it gets back.
TEST(ExtractUserFromMap, UserObjectOrFlatElementWithATextID) {
  struct Case {
    std::string element;
    std::string want;  // compact JSON; empty: no user
  };
  // The encoding keeps key order, so the cases also fix where id lands: it is appended after
  // displayName when absent, but replaces the 5 in place when {"id":5,"userId":"c3"} becomes
  // {"id":"c3","userId":"c3"}. In {"user":"text","id":"b2"} the user is no object, so the flat
  // reading applies.
  std::vector<Case> cases = {
      {R"({"user":{"userId":"a1","displayName":"A"}})",
       R"({"userId":"a1","displayName":"A","id":"a1"})"},
      {R"({"user":{"id":"x","userId":"a1"}})", R"({"id":"x","userId":"a1"})"},
      {R"({"user":{"displayName":"no id"}})", R"({"displayName":"no id"})"},
      {R"({"user":"text","id":"b2"})", R"({"user":"text","id":"b2"})"},
      {R"({"id":5,"userId":"c3"})", R"({"id":"c3","userId":"c3"})"},
      {R"({"id":5})", ""},
      {R"("a1")", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    // value() requires each element to be valid JSON, which the bare string "a1" is too.
    auto user = extractUserFromMap(text::ParseJSON(c.element).value());
    if (c.want.empty()) {
      EXPECT_FALSE(user.has_value());
      continue;
    }
    // Ends the test when no user came back, since the next line dereferences the optional.
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(text::EncodeCompact(*user).value(), c.want);
  }
}

}  // namespace
}  // namespace qor::cmd::task
