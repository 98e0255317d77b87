/*
 * Runs the review search, dynamic and init commands through RunCLI against a test server and
 * checks both ends: the JSON each command sends and the text or rows it prints. Each test first
 * registers canned replies, then creates a signed-in home from the server's base URL, and passes
 * that home's environment to every run. Expected bodies are compared as exact strings, so member
 * order matters as much as the values do.
 */
#include "cmd/task/review.h"

#include <gtest/gtest.h>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/scoped_tz.h"
#include "support/signed_in.h"
#include "text/json.h"

namespace qor::cmd::task {
namespace {

using qor::testing::RunCLI;
using qor::testing::ScopedTZ;
using qor::testing::SignedInHome;

constexpr const char* kSearch = "/api/elasticsearch/outside/es/task/pc/list/review";
constexpr const char* kInit = "/api/task/outside/task/list/review/init";
constexpr const char* kSurvey = "/api/task/outside/satisfaction/fields";
constexpr const char* kDynamic = "/api/task/outside/pc/task/queryCustomerReviewInfo";

// Wraps a JSON fragment as the result member of a successful answer. The fragment is pasted in
// unparsed, so it must already be valid JSON: a text result needs its own quotes.
std::string ok(const std::string& result) {
  return R"({"success":true,"result":)" + result + "}";
}

// One table covers both outcomes. A want that starts with "Error: " is a refusal, and anything
// else is the exact request body.
TEST(ReviewSearch, BodiesAndRefusals) {
  test::TestServer server;
  server.Reply("POST", kSearch, 200, ok(R"({"content":[]})"));
  SignedInHome home(server.BaseURL());
  // Local time is pinned to UTC+8 because the date flags are turned into epoch milliseconds. At
  // this offset 2024-03-05 08:00:00 is midnight UTC, which gives the 1709596800000 expected below.
  ScopedTZ tz("CST-8");
  struct Case {
    std::vector<std::string> args;
    std::string want;  // the body sent, or the error line
  };
  // The bodies hold the rules between flags. A manual search (reviewType 1) sends isReview and a
  // null isEvaluate, and type 2 swaps the two. The value 5 of --is-review is not sent as such: it
  // becomes isReview 2 with queryType 2. A bare date as an end time means the last second of that
  // day, and 2024-02-30 is refused instead of rolling over into March.
  std::vector<Case> cases = {
      {{}, R"({"isEvaluate":null,"isReview":2,"page":1,"pageSize":10,"reviewType":1})"},
      {{"--is-review", "5"},
       R"({"isEvaluate":null,"isReview":2,"page":1,"pageSize":10,"queryType":2,"reviewType":1})"},
      {{"--review-type", "2", "--is-evaluate", "1", "--degree", "满意"},
       R"({"degree":"满意","isEvaluate":1,"isReview":null,"page":1,"pageSize":10,"reviewType":2})"},
      // 2024-03-05 23:59:59 at UTC+8; an epoch number as it was given.
      {{"--review-time-end", "2024-03-05", "--review-time-start", "1709568000000",
        "--evaluation-time-start", "2024-03-05 08:00:00"},
       R"({"evaluationTimeStart":1709596800000,"isEvaluate":null,"isReview":2,"page":1,)"
       R"("pageSize":10,"reviewTimeEnd":1709654399000,"reviewTimeStart":1709568000000,)"
       R"("reviewType":1})"},
      {{"--survey-mode", "ON"},
       R"({"isEvaluate":null,"isReview":2,"page":1,"pageSize":10,"reviewType":1})"},
      {{"--is-review", "4"},
       "Error: invalid --is-review 4: must be one of 0 (未回访), 1 (已回访), 2 (全部), 3 (跟进中), "
       "5 (指派给我)"},
      {{"--review-type", "3"},
       "Error: invalid --review-type 3: must be 1 (人工回访) or 2 (自动回访/客户评价)"},
      {{"--review-type", "2", "--is-evaluate", "3"},
       "Error: invalid --is-evaluate 3: must be one of 0 (未评价), 1 (已评价), 2 (全部)"},
      {{"--degree", "很好"},
       "Error: invalid --degree \"很好\": must be one of 非常满意、满意、一般、不满意、非常不满意"},
      {{"--survey-mode", "maybe"},
       "Error: invalid --survey-mode \"maybe\": must be one of auto, on, off"},
      {{"--review-time-start", "yesterday"},
       "Error: --review-time-start: invalid time \"yesterday\": expected \"2006-01-02 15:04:05\", "
       "\"2006-01-02\" or an epoch millisecond timestamp"},
      {{"--review-time-end", "2024-02-30"},
       "Error: --review-time-end: invalid time \"2024-02-30\": expected \"2006-01-02 15:04:05\", "
       "\"2006-01-02\" or an epoch millisecond timestamp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    std::vector<std::string> args{"task", "review", "search"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The journal grows over the whole table, so a refusal is checked by the count staying at this
    // value, not by it being zero.
    std::size_t sent = server.Requests("POST", kSearch).size();
    auto r = RunCLI(args, home.Env());
    if (c.want.starts_with("Error: ")) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.want + "\n");
      EXPECT_EQ(server.Requests("POST", kSearch).size(), sent);
    } else {
      // A failed run stops the test here, since back() below needs at least one recorded request.
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(server.Requests("POST", kSearch).back().body, c.want);
    }
  }
}

// The same record carries a survey answer (sat_1) and a star rating (starEvaluate1), so only
// --survey-mode decides which columns appear.
TEST(ReviewSearch, SurveyColumnsOrStarRatings) {
  test::TestServer server;
  server.Reply("POST", kSearch, 200,
               ok(R"({"content":[{"taskNo":"T-1","isReviewed":1,"degree":"满意",)"
                  R"("esTaskEvaluateEntity":{"starEvaluate1":"5"},)"
                  R"("attribute":{"sat_1":"很好"}}]})"));
  server.Reply(
      "GET", kInit, 200,
      ok(R"({"evaluateConfig":{"useStarEvaluate":"1","starEvaluates":[{"name":"速度"}]}})"));
  server.Reply("GET", kSurvey, 200, ok(R"([{"fieldName":"sat_1","displayName":"服务评价"}])"));
  SignedInHome home(server.BaseURL());
  // Runs the search with the extra flags and returns the field of each column in printed order.
  // Since a fatal assertion cannot be used in a lambda that returns a value, bad output is
  // recorded as a failure and yields an empty list.
  auto labels = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args{"task", "review", "search", "--format-data", "-o", "raw"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = RunCLI(args, home.Env());
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> fields;
    auto parsed = text::ParseJSON(r.out);
    if (!parsed || !parsed->is_object() || !parsed->as_object().contains("columns")) {
      ADD_FAILURE() << r.out;
      return fields;
    }
    for (const auto& c : parsed->at("columns").as_array())
      fields.emplace_back(c.at("field").as_string());
    return fields;
  };
  // The columns common to both modes, in display order. The survey case appends sat_1 to them and
  // has no degree column.
  const std::vector<std::string> manual = {
      "taskNo",      "templateName", "state",      "customer",     "tlmName",
      "tlmPhone",    "taddress",     "product",    "executorName", "completeTime",
      "description", "reviewState",  "reviewUser", "reviewTime",   "suggestion"};
  auto withSurvey = manual;
  withSurvey.push_back("sat_1");
  EXPECT_EQ(labels({}), withSurvey);
  // Without the survey the legacy columns stay and the star ratings follow.
  auto withStars = manual;
  // Index 13 is reviewTime, so degree lands between reviewUser and reviewTime. The insert must
  // come before the push_backs only for readability of the order, as those add at the end.
  withStars.insert(withStars.begin() + 13, "degree");
  withStars.push_back("tagEvaluates");
  withStars.push_back("starEvaluate1");
  EXPECT_EQ(labels({"--survey-mode", "off"}), withStars);
}

// The first record's content is itself JSON text and gives one row per item, sorted by key. In b,
// "x[ + + ]y" splits into old value x and new value y; a has no separator, so its old value is
// empty. The temp member gives no row but goes with the action 暂存. The second record's plain text
// becomes a single row with no item, and its operator comes from userName because it has no
// createUser.
TEST(ReviewDynamic, RowsPerChangedItem) {
  test::TestServer server;
  server.Reply(
      "POST", kDynamic, 200,
      ok(R"([{"createTime":"2024-03-05 08:09:10","createUser":{"displayName":"李"},"action":"回访",)"
         R"("content":"{\"temp\":1,\"b\":\"x[ + + ]y\",\"a\":\"z\"}"},)"
         R"({"createTime":"2024-03-06 09:00:00","userName":"王","action":"回访","content":"好"}])"));
  SignedInHome home(server.BaseURL());
  auto missing = RunCLI({"task", "review", "dynamic"}, home.Env());
  EXPECT_EQ(missing.err, "Error: --task-id is required\n");
  auto r = RunCLI({"task", "review", "dynamic", "--task-id", "T9", "--format-data", "-o", "raw"},
                  home.Env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(server.Requests("POST", kDynamic).back().body, R"({"action":"回访","taskId":"T9"})");
  auto rows = text::ParseJSON(r.out).value().at("rows");
  EXPECT_EQ(text::EncodeCompact(rows).value(),
            R"([{"action":"暂存","item":"a","newValue":"z","oldValue":"","operator":"李",)"
            R"("time":"2024-03-05 08:09:10"},{"action":"暂存","item":"b","newValue":"y",)"
            R"("oldValue":"x","operator":"李","time":"2024-03-05 08:09:10"},)"
            R"({"action":"完成回访","item":"","newValue":"好","oldValue":"","operator":"王",)"
            R"("time":"2024-03-06 09:00:00"}])");
}

// The table form is checked only at its start and end, the record form in full. The text entry
// "skip" is not an object and is left out, which is why the table counts one task type. Both true
// and "0" get a yes or no label while the raw values stay as they came.
TEST(ReviewInit, TableWithTheNoteOrTheRecord) {
  test::TestServer server;
  server.Reply("GET", kInit, 200,
               ok(R"({"reviewOn":true,"autoReviewOn":"0","evaluateConfig":{"x":1,"b":1},)"
                  R"("taskTypeList":[{"id":"T1","templateName":"维修"},"skip"]})"));
  SignedInHome home(server.BaseURL());
  auto table = RunCLI({"task", "review", "init", "-o", "table"}, home.Env());
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_TRUE(table.out.starts_with(
      "租户级回访开关（是否存在任一工单类型启用）：人工回访 是，自动回访（客户评价） 否\n"
      "回访列表可选工单类型（共 1 个）：\n"))
      << table.out;
  EXPECT_TRUE(table.out.ends_with("请看 task review search 的回访状态/评价状态列。\n"));
  auto record = RunCLI({"task", "review", "init", "--format-data", "-o", "raw"}, home.Env());
  EXPECT_EQ(record.out,
            R"({"autoReviewOn":"0","autoReviewOnLabel":"否","evaluateConfig":{"b":1,"x":1},)"
            R"("reviewOn":true,"reviewOnLabel":"是","reviewOnScope":"tenant",)"
            R"("taskTypes":[{"id":"T1","name":"维修"}],"taskTypesHavePerType":false})"
            "\n");
}

}  // namespace
}  // namespace qor::cmd::task
