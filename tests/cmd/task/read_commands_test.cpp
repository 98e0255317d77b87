/*
 * Checks the reading task commands (detail, search, type list and the field queries) by running
 * them against a stubbed service and looking at the output and the requests they left behind. Each
 * test builds its own TaskService and a signed-in home that points at it, so journals do not mix
 * between tests. A raw run prints the service's data as it came; a formatted run also loads field
 * definitions for the record's type, and uses them for labels and values. The last test covers how
 * CSV treats text that comes from the service.
 */
#include <gtest/gtest.h>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::task {
namespace {

using qor::testing::RunCLI;
using qor::testing::SignedInHome;

constexpr const char* kSearch = "/api/elasticsearch/outside/es/task/search";
constexpr const char* kDetail = "/task/viewV2/init";
constexpr const char* kTypes = "/task/type";
constexpr const char* kFieldList = "/setting/taskType/getAllFields";
constexpr const char* kFieldCommon = "/setting/taskType/getCommon";

// Wraps a result the way the service answers a successful call. The argument is pasted in as it
// stands, so it has to be JSON text already: a string result needs its own quotes.
std::string ok(const std::string& result) {
  return R"({"success":true,"result":)" + result + "}";
}

// A service with two work orders, a field of its own for type T1 and the three type lists.
struct TaskService {
  test::TestServer server;
  TaskService() {
    // The reply does not depend on the request body, so the search tests learn what was asked from
    // the recorded requests and not from the output.
    server.Reply("POST", kSearch, 200,
                 ok(R"({"content":[{"taskNo":"T-1","state":"finished","isPaused":0,)"
                    R"("attribute":{"field_a":"A1"}},{"taskNo":"T-2","state":"created"}],)"
                    R"("totalElements":2,"number":0,"size":10})"));
    // This record has no attribute object, so a formatted detail shows field_a as an empty text.
    server.Reply(
        "GET", kDetail, 200,
        ok(R"({"initJson":{"task":{"taskNo":"T-1","templateId":"T1","state":"paused"}}})"));
    // field_a is defined for the task table alone; any other table gets an empty list, so the
    // field appears once and its source is "task".
    server.On("GET", kFieldList, [](const httplib::Request& req, httplib::Response& res) {
      std::string fields = req.get_param_value("tableName") == "task"
                               ? R"([{"fieldName":"field_a","displayName":"甲","orderId":5}])"
                               : "[]";
      res.set_content(ok(fields), "application/json");
    });
    server.Reply("GET", kFieldCommon, 200, ok("[]"));
    // The three lists are one full, one short and one empty. T2 lacks the enabled and modify keys
    // that T1 has.
    server.Reply("GET", kTypes, 200,
                 ok(R"({"writeList":[{"id":"T1","name":"维修","enabled":1,)"
                    R"("modifyUserName":"王","modifyTime":"2024-03-05T08:09:10"}],)"
                    R"("readList":[{"id":"T2","name":"安装"}],"notEnableList":[]})"));
  }
};

TEST(TaskReadCommands, RequestsAndOutput) {
  TaskService svc;
  SignedInHome home(svc.server.BaseURL());
  // A case fills in one of the three expectations and leaves the others empty; an empty string
  // means that part is not compared.
  struct Case {
    std::vector<std::string> args;
    std::string wantOut;          // compared whole unless empty
    std::string wantOutContains;  // else a piece of it
    std::string wantErr;          // the error line when the run fails
  };
  // Raw output sorts the keys of the answer, so state comes before taskNo. Formatting turns codes
  // into labels: paused becomes 暂停中 and finished becomes 已完成. For type list it adds listType and
  // replaces the T in modifyTime with a space. A list name that does not exist is no error: it
  // gives [] in raw and (empty) as a table.
  std::vector<Case> cases = {
      // Raw data, as it came.
      {{"task", "detail", "--id", "X9", "-o", "raw"},
       R"({"initJson":{"task":{"state":"paused","taskNo":"T-1","templateId":"T1"}}})"
       "\n",
       "",
       ""},
      {{"task", "detail"}, "", "", "Error: --id is required\n"},
      // A detail formatted with the field its template defines.
      {{"task", "detail", "--id", "X9", "--format-data", "--fields", "taskNo,state,field_a", "-o",
        "raw"},
       R"({"columns":[{"field":"taskNo","label":"工单编号","formType":"text","source":"system"},)"
       R"({"field":"state","label":"工单状态","formType":"text","source":"system"},)"
       R"({"field":"field_a","label":"甲","formType":"text","source":"task"}],)"
       R"("row":{"field_a":"","state":"暂停中","taskNo":"T-1"}})"
       "\n",
       "",
       ""},
      // The table format formats without --format-data.
      {{"task", "search", "--fields", "taskNo,state", "-o", "table"},
       "",
       "| T-1      | 已完成   |",
       ""},
      {{"task", "type", "list", "--list-type", "readList", "-o", "raw"},
       R"([{"id":"T2","name":"安装"}])"
       "\n",
       "",
       ""},
      {{"task", "type", "list", "--list-type", "missing", "-o", "raw"}, "[]\n", "", ""},
      {{"task", "type", "list", "--list-type", "missing", "-o", "table"}, "(empty)\n", "", ""},
      {{"task", "type", "list", "--format-data", "--list-type", "writeList", "-o", "raw"},
       R"([{"enabled":1,"id":"T1","listType":"writeList",)"
       R"("modifyTime":"2024-03-05 08:09:10","modifyUserName":"王","name":"维修"}])"
       "\n",
       "",
       ""},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args)
      joined += a + " ";
    SCOPED_TRACE(joined);
    auto r = RunCLI(c.args, home.Env());
    // A case that expects an error is finished after its status and message; its output is not
    // looked at.
    if (!c.wantErr.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.wantErr);
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.err;
    if (!c.wantOut.empty()) {
      EXPECT_EQ(r.out, c.wantOut);
    }
    if (!c.wantOutContains.empty()) {
      EXPECT_NE(r.out.find(c.wantOutContains), std::string::npos) << r.out;
    }
  }
  // The detail without --id called nothing; each formatted detail loaded its template's fields.
  EXPECT_EQ(svc.server.Requests("GET", kDetail).size(), 2u);
  // The formatted detail is the first case to load fields, so the front request belongs to it. Its
  // typeId is T1, taken from templateId in the answer, and not the X9 given on the command line.
  auto lists = svc.server.Requests("GET", kFieldList);
  ASSERT_FALSE(lists.empty());
  EXPECT_EQ(lists.front().query, "isFromSetting=false&tableName=task&typeId=T1");
}

// Fixes the search body the flags produce, and when a run asks for field definitions besides the
// search itself.
TEST(TaskReadCommands, SearchBodies) {
  TaskService svc;
  SignedInHome home(svc.server.BaseURL());
  struct Case {
    std::vector<std::string> args;
    std::string wantBody;
    std::string wantFieldQuery;  // the field-list query of a formatted run, "" when none
  };
  // Without flags the body still carries page 1 and pageSize 10, as numbers. A --data body goes
  // out unchanged: typeId stays ahead of page and no pageSize is added.
  std::vector<Case> cases = {
      {{}, R"({"page":1,"pageSize":10})", ""},
      {{"--keyword", "泵", "--template-id", "T1", "--state", "created", "--page", "2"},
       R"({"keyword":"泵","page":2,"pageSize":10,"state":"created","templateId":"T1"})",
       ""},
      // A body that names the type only as typeId: its fields are loaded for that type.
      {{"--data", R"({"typeId":"T7","page":1})", "--format-data"},
       R"({"typeId":"T7","page":1})",
       "isFromSetting=false&tableName=task&typeId=T7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wantBody);
    std::vector<std::string> args{"task", "search", "-o", "raw"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Requests pile up over the cases, so the count before the run marks where its own field
    // requests begin.
    std::size_t fieldCalls = svc.server.Requests("GET", kFieldList).size();
    auto r = RunCLI(args, home.Env());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(svc.server.Requests("POST", kSearch).back().body, c.wantBody);
    auto lists = svc.server.Requests("GET", kFieldList);
    if (c.wantFieldQuery.empty()) {
      // A raw run without --format-data needs no labels and must not pay for a definition call.
      EXPECT_EQ(lists.size(), fieldCalls);
    } else {
      // A formatted run may ask for more than one table, so the count just has to grow. Stopping
      // here otherwise keeps the index below in range.
      ASSERT_GT(lists.size(), fieldCalls);
      EXPECT_EQ(lists[fieldCalls].query, c.wantFieldQuery);
    }
  }
}

// The two field commands differ when no type is given: field list still sends an empty typeId,
// while field common leaves the parameter out.
TEST(TaskReadCommands, FieldQueries) {
  TaskService svc;
  SignedInHome home(svc.server.BaseURL());
  ASSERT_EQ(RunCLI({"task", "field", "list"}, home.Env()).status, 0);
  EXPECT_EQ(svc.server.Requests("GET", kFieldList).back().query,
            "isFromSetting=false&tableName=task&typeId=");
  ASSERT_EQ(RunCLI({"task", "field", "common"}, home.Env()).status, 0);
  EXPECT_EQ(svc.server.Requests("GET", kFieldCommon).back().query, "tableName=all");
  // A table name of one space counts as not given and falls back to all.
  ASSERT_EQ(RunCLI({"task", "field", "common", "--type-id", "T1", "--table-name", " "}, home.Env())
                .status,
            0);
  EXPECT_EQ(svc.server.Requests("GET", kFieldCommon).back().query, "tableName=all&typeId=T1");
}

// A field's label comes from the service's field definitions and its value from the record: in
// CSV both are guarded against formulas, and at a terminal their control characters are escapes.
TEST(TaskReadCommands, CSVOfServiceLabelsAndValues) {
  TaskService svc;
  SignedInHome home(svc.server.BaseURL());
  // Takes the place of the fixture's search reply. The task number starts with "=", which a
  // spreadsheet would read as a formula, and the attribute holds an escape sequence that clears a
  // terminal.
  svc.server.Reply("POST", kSearch, 200,
                   ok(R"({"content":[{"taskNo":"=1+1","attribute":{"field_a":"a\u001b[2J"}}],)"
                      R"("totalElements":1})"));
  svc.server.Reply("GET", kFieldList, 200,
                   ok(R"([{"fieldName":"field_a","displayName":"@甲\u001b]0;x\u0007"}])"));
  // The last argument changes the factory before the command runs, so the same command can be
  // tried as if writing to a file and to a terminal.
  auto run = [&](bool terminal) {
    return RunCLI({"task", "search", "--fields", "taskNo,field_a", "-o", "csv"}, home.Env(), "",
                  "qor-cli", [&](cmdutil::Factory& f) { f.io.outIsTerminal = terminal; });
  };
  auto file = run(false);
  ASSERT_EQ(file.status, 0) << file.err;
  // In a file a leading @ or = gets a single quote in front, while the control characters stay as
  // the bytes they are. The value a\x1b[2J starts with a letter and gets no quote.
  EXPECT_NE(file.out.find("'@甲\x1b]0;x\x07\r\n"), std::string::npos) << file.out;
  EXPECT_NE(file.out.find("'=1+1,a\x1b[2J\r\n"), std::string::npos) << file.out;
  auto terminal = run(true);
  ASSERT_EQ(terminal.status, 0) << terminal.err;
  // At a terminal the same quotes are there, but the escape byte is written out as the four
  // characters \x1b and the bell as \a, so the terminal shows them and does not act on them.
  EXPECT_NE(terminal.out.find("'@甲\\x1b]0;x\\a\r\n"), std::string::npos) << terminal.out;
  EXPECT_NE(terminal.out.find("'=1+1,a\\x1b[2J\r\n"), std::string::npos) << terminal.out;
}

}  // namespace
}  // namespace qor::cmd::task
