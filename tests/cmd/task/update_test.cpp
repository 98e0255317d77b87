/*
 * Checks that a task update reads the stored order, merges the given flags into it and posts the
 * whole edit body, or posts a body given with --data without any fetch. The first test drives a
 * WriteServer table that compares request order, exact bodies and printed text. The second talks
 * to the test server directly and compares single members of the body, so that it can vary the
 * stored record and look at the fetch query.
 */
#include "cmd/task/update.h"

#include <gtest/gtest.h>

#include "cmd/task/write_cases.h"
#include "text/json.h"

namespace qor::cmd::task {
namespace {

using namespace testing;

// A stored order as the detail answer holds it, with members the edit body leaves out.
const std::string kStored =
    R"({"id":"X","taskNo":"TK1","templateId":"T1","templateName":"维修工单","state":"processing",)"
    R"("description":"old","level":"high","serviceType":"维修","serviceContent":"上门",)"
    R"("serviceProviderQualification":"","taskEstimatedMileage":12.5,)"
    R"("planStartTime":1717207200000,"customer":{"id":"C1","name":"客户","serialNumber":"S"},)"
    R"("tlmId":"L1","tlmName":"王磊","tlmPhone":138,)"
    R"("taddress":{"province":"上海市","dist":"浦东新区","address":"张江路"},)"
    R"("products":[{"id":"P1"}],"attachment":"none","engineerQualification":["高级"],)"
    R"("attribute":{"field_a":"1"}})";
// The default detail answer: kStored sits under data.initJson.task, the path the merge reads. The
// failure cases below break this nesting one level at a time.
const std::string kDetail = Envelope(R"({"initJson":{"task":)" + kStored + "}}");
const std::string kEdited = Envelope(R"({"id":"X"})");
// Printed before the detail request, so it also appears in the cases where the fetch or the merge
// fails. Runs with --data do not fetch and must not show it.
const std::string kFetching = "⏳ Fetching current task state...\n";
const std::string kUpdating = "✓ Updating task...\n✓ Task updated successfully\n";
const std::string kUpdated = R"({"id":"X"})"
                             "\n";

// The edit body of kStored with the given parts of the task and of the body spliced in.
std::string EditBody(const std::string& address, const std::string& attribute,
                     const std::string& description, const std::string& engineer,
                     const std::string& head, const std::string& tick) {
  // The stored customer also has a serialNumber, which the edit body leaves out.
  const std::string customer = R"({"id":"C1","name":"客户"})";
  // Built from the flat tlmId, tlmName and tlmPhone of the stored order. The phone is stored as
  // the number 138 and goes back as the text "138".
  const std::string linkman = R"({"id":"L1","name":"王磊","phone":"138"})";
  // The result is compared byte for byte, so the members stand in sorted order and head must fit
  // between customer and linkman; eventId, eventNo and flow do. Address, customer, linkman and
  // tick appear twice, once at the top and once inside task, and both copies must agree. The
  // stored attachment "none" is not a list and goes back as an empty one, and the absent
  // planEndTime goes back as null.
  return R"({"address":)" + address + R"(,"customer":)" + customer + head + R"(,"linkman":)" +
         linkman + R"(,"task":{"address":)" + address + R"(,"attachment":[],"attribute":)" +
         attribute + R"(,"cardForms":[],"customer":)" + customer + R"(,"description":")" +
         description + R"(","engineerQualification":)" + engineer +
         R"(,"id":"X","level":"high","linkman":)" + linkman +
         R"(,"planEndTime":null,"planStartTime":1717207200000,"products":[{"id":"P1"}],)"
         R"("serviceContent":"上门","serviceProviderQualification":"","serviceType":"维修",)"
         R"("taskEstimatedMileage":12.5,"taskNo":"TK1","templateId":"T1","tick":)" +
         tick + R"(},"tick":)" + tick + "}";
}

TEST(TaskUpdateSubmit, FetchThenMergeOrTheGivenBody) {
  // These two answers are restored before every case, so an answer replaced by one case does not
  // leak into the next.
  WriteServer server({{kDetailPath, kDetail}, {kEditPath, kEdited}});
  // The stored address with its members sorted, as the edit body writes it; kStored has them in
  // another order.
  const std::string storedAddress = R"({"address":"张江路","dist":"浦东新区","province":"上海市"})";
  // With --task-id and flags the expected paths are the detail, then the edit; with --data the
  // edit alone. A case that lists only the detail path proves that a broken or failed fetch ends
  // the run before anything is written. Custom fields merge by key, so field_b joins field_a,
  // whereas --engineer-qualification replaces the stored list with the plain text "E". A --data
  // body is re-encoded once a task id is put into it; without one it is sent with its spacing and
  // member order untouched, as the {"z":1, "a":2} case shows.
  std::vector<WriteCase> cases = {
      {"task id missing calls nothing",
       {"task", "update", "submit", "--description", "D"},
       {},
       {},
       {},
       "",
       "--task-id is required (or use --data/--file)"},
      {"one flag changes one field; the stored qualification list stays",
       {"task", "update", "submit", "--task-id", "X", "--description", "D"},
       {},
       {kDetailPath, kEditPath},
       {{kEditPath, EditBody(storedAddress, R"({"field_a":"1"})", "D", R"(["高级"])",
                             R"(,"eventId":"","flow":"")", "0")}},
       kUpdated,
       "",
       "raw",
       kFetching + kUpdating},
      {"a qualification flag replaces the list; custom fields, address, tick and flow merge in",
       {"task", "update", "submit", "--task-id", "X", "--engineer-qualification", "E",
        "--custom-fields", R"({"field_b":2})", "--district", "徐汇区", "--detail-address", "漕溪路",
        "--tick", "1", "--flow", "F", "--event-no", "EN"},
       {},
       {kDetailPath, kEditPath},
       {{kEditPath, EditBody(R"({"address":"漕溪路","dist":"徐汇区","province":"上海市"})",
                             R"({"field_a":"1","field_b":2})", "old", R"("E")",
                             R"(,"eventId":"","eventNo":"EN","flow":"F")", "1")}},
       kUpdated,
       "",
       "raw",
       kFetching + kUpdating},
      {"the given body gets the task id",
       {"task", "update", "submit", "--data", R"({"description":"x"})", "--task-id", "X"},
       {},
       {kEditPath},
       {{kEditPath, R"({"description":"x","task":{"attribute":{},"id":"X"}})"}},
       kUpdated,
       "",
       "raw",
       kUpdating},
      {"the given body keeps its custom fields",
       {"task", "update", "submit", "--data", R"({"task":{"attribute":{"a":1},"id":"Y"}})",
        "--task-id", "X"},
       {},
       {kEditPath},
       {{kEditPath, R"({"task":{"attribute":{"a":1},"id":"X"}})"}},
       kUpdated,
       "",
       "raw",
       kUpdating},
      {"without a task id the body goes as it stands",
       {"task", "update", "submit", "--data", R"({"z":1, "a":2})"},
       {},
       {kEditPath},
       {{kEditPath, R"({"z":1, "a":2})"}},
       kUpdated,
       "",
       "raw",
       kUpdating},
      {"a given body that is no object",
       {"task", "update", "submit", "--data", "[]", "--task-id", "X"},
       {},
       {},
       {},
       "",
       "parse request body: not a JSON object"},
      {"a detail without initJson sends nothing",
       {"task", "update", "submit", "--task-id", "X", "--level", "low"},
       {{kDetailPath, Envelope(R"({"task":{}})")}},
       {kDetailPath},
       {},
       "",
       "missing initJson in detail response",
       "raw",
       kFetching},
      {"a detail without the task",
       {"task", "update", "submit", "--task-id", "X", "--level", "low"},
       {{kDetailPath, Envelope(R"({"initJson":{"task":[]}})")}},
       {kDetailPath},
       {},
       "",
       "missing task in detail response",
       "raw",
       kFetching},
      {"a detail that is no object",
       {"task", "update", "submit", "--task-id", "X", "--level", "low"},
       {{kDetailPath, Envelope(R"("<html>")")}},
       {kDetailPath},
       {},
       "",
       "unexpected detail response format",
       "raw",
       kFetching},
      {"a failed fetch sends nothing",
       {"task", "update", "submit", "--task-id", "X", "--level", "low"},
       {{kDetailPath, "HTTP 502"}},
       {kDetailPath},
       {},
       "",
       "fetch task detail: ",
       "raw",
       kFetching},
      {"invalid custom fields after the fetch",
       {"task", "update", "submit", "--task-id", "X", "--custom-fields", "[1]"},
       {},
       {kDetailPath},
       {},
       "",
       "invalid --custom-fields JSON: not a JSON object",
       "raw",
       kFetching},
  };
  server.Run(cases);
}

// The edit replaces every field of the order with what it is sent: a stored value that is not a
// text goes back as its exact text, never as "", and the edit is for the order the user named
// even when the fetched record gives another id.
TEST(TaskUpdateSubmit, StoredNumbersAndTheNamedOrderSurviveTheEdit) {
  // The server must come before the home, which is built from its base URL.
  test::TestServer server;
  qor::testing::SignedInHome home(server.BaseURL());
  struct Case {
    std::string name;
    std::string stored;                            // the detail's task
    // Only the listed members are compared, so a case names just what it is about.
    std::map<std::string, std::string> want;       // members of the edit body's task, as JSON
    std::map<std::string, std::string> wantParts;  // members of the body, as JSON
  };
  // The numbers are chosen to expose a detour through floating point: 9007199254740993 is 2^53 +
  // 1, which a double cannot hold, and the 30-digit serviceContent does not fit 64 bits either.
  // 1.5e3 is expected as "1500". Empty parts differ by kind: a customer without id and name
  // becomes {}, while a linkman keeps its three members as empty texts.
  std::vector<Case> cases = {
      {"numbers and booleans go back as their text",
       R"({"id":"A","taskNo":20240601000123,"templateId":9007199254740993,"level":2.5,)"
       R"("description":true,"serviceType":1.5e3,"serviceContent":123456789012345678901234567890,)"
       R"("customer":{"id":12345678901234567,"name":7},)"
       R"("tlmId":88,"tlmName":"王磊","tlmPhone":13800138000})",
       {{"id", R"("A")"},
        {"taskNo", R"("20240601000123")"},
        {"templateId", R"("9007199254740993")"},
        {"level", R"("2.5")"},
        {"description", R"("true")"},
        {"serviceType", R"("1500")"},
        {"serviceContent", R"("123456789012345678901234567890")"},
        {"customer", R"({"id":"12345678901234567","name":"7"})"},
        {"linkman", R"({"id":"88","name":"王磊","phone":"13800138000"})"}},
       {{"customer", R"({"id":"12345678901234567","name":"7"})"}}},
      {"absent and null values are the only empty ones",
       R"({"id":"A","taskNo":null,"customer":{"id":null,"name":""},"tlmPhone":null})",
       {{"taskNo", R"("")"},
        {"templateId", R"("")"},
        {"customer", "{}"},
        {"linkman", R"({"id":"","name":"","phone":""})"}},
       {}},
      {"the fetched record names another order: the named one is edited",
       R"({"id":"B","taskNo":"TK-B","description":"d"})",
       {{"id", R"("A")"}, {"taskNo", R"("TK-B")"}, {"description", R"("d")"}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case replaces the detail answer with its own stored task before the run.
    server.Reply("GET", kDetailPath, 200, Envelope(R"({"initJson":{"task":)" + c.stored + "}}"));
    server.Reply("POST", kEditPath, 200, kEdited);
    // The journal keeps the requests of earlier cases, so this case's own begin at this index.
    std::size_t before = server.Journal().size();
    auto r = qor::testing::RunCLI({"task", "update", "submit", "--task-id", "A", "--flow", "F"},
                                  home.Env());
    ASSERT_EQ(r.status, 0) << r.err;
    auto journal = server.Journal();
    // Exactly one fetch and one edit. The check is fatal because the lines below index both
    // entries.
    ASSERT_EQ(journal.size(), before + 2);
    EXPECT_EQ(journal[before].path, kDetailPath);
    // The fetch asks for the order named by --task-id, A, also in the case whose answer calls
    // itself B.
    EXPECT_EQ(journal[before].query, "id=A");
    ASSERT_EQ(journal[before + 1].path, kEditPath);
    auto body = text::ParseJSON(journal[before + 1].body);
    ASSERT_TRUE(body.has_value()) << journal[before + 1].body;
    const auto& task = body->at("task").as_object();
    for (const auto& [key, want] : c.want) {
      // Checked first so that a missing member is reported by name, instead of at() throwing
      // below.
      ASSERT_TRUE(task.contains(key)) << key;
      // Sorting the keys makes the comparison independent of the order in which nested objects
      // were written.
      EXPECT_EQ(*text::EncodeCompact(text::SortedKeys(task.at(key))), want) << key;
    }
    // The top-level copies are checked apart from those in task, since the body holds the customer
    // in both places.
    for (const auto& [key, want] : c.wantParts)
      EXPECT_EQ(*text::EncodeCompact(text::SortedKeys(body->at(key))), want) << key;
  }
}

}  // namespace
}  // namespace qor::cmd::task
