/*
 * Runs the customer subcommands through the CLI against a scripted HTTP server and checks the
 * requests that arrive, the exit status and the printed text. The fixture starts that server with
 * a success answer for each path below and pairs it with a signed-in home that points at it. A
 * test scripts another answer where it needs one, runs a command, then reads back what the server
 * recorded. Recorded requests pile up for as long as a fixture lives, so tests that count them
 * either build a new fixture per case or depend on the order of their runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::customer {
namespace {

using qor::testing::JoinArgs;
using qor::testing::RunCLI;
using qor::testing::SignedInHome;

// Paths are given without a query string: the server matches on the path alone and keeps the query
// as a separate field of the recorded request.
constexpr const char* kSearch = "/api/elasticsearch/outside/es/customer/searchList";
constexpr const char* kLinkman = "/api/elasticsearch/outside/es/linkman/searchLinkManByTid";
constexpr const char* kAddress = "/customer/address/list";
constexpr const char* kFields = "/customer/getCustomerFields";
constexpr const char* kUnique = "/customer/unique";
constexpr const char* kCreate = "/customer/create";
constexpr const char* kUpdate = "/customer/update";

// Wraps data in the success envelope by plain concatenation, so data must already be valid JSON
// text; a string value would have to bring its own quotes.
std::string ok(const std::string& data) {
  return R"({"success":true,"code":0,"data":)" + data + "}";
}

// The order of the members matters: home's initializer calls server.BaseURL(), and members are
// initialized in declaration order, so server has to stand first. It is also destroyed last, after
// the home that refers to it.
struct CustomerService {
  test::TestServer server;
  SignedInHome home{server.BaseURL()};
  CustomerService() {
    // The record carries no status on purpose of the table test, which expects <nil> in that
    // column. The address parts are separate keys that the table joins with spaces.
    server.Reply("POST", kSearch, 200,
                 ok(R"({"list":[{"id":"c1","name":"明远机电","serialNumber":"C001",)"
                    R"("lmName":"王磊","lmPhone":"138","customerManagerName":"李娜",)"
                    R"("createTime":"2024-01-02","customerAddress":{"adProvince":"上海市",)"
                    R"("adCity":"上海市","adDist":"浦东新区","adAddress":"张江路88号"}}],)"
                    R"("total":1})"));
    server.Reply("POST", kLinkman, 200,
                 ok(R"({"list":[{"id":"l1","name":"王磊","phone":"138","isMain":1}]})"));
    // This answer has no success envelope, unlike most of the others, and the key is spelled
    // ismain here but isMain for a linkman.
    server.Reply("GET", kAddress, 200,
                 R"({"list":[{"id":"a1","province":"上海市","street":"张江路","ismain":1}]})");
    // The second field lacks displayName, isNull and isSystem, so the table has to cope with a row
    // that is only partly filled.
    server.Reply("GET", kFields, 200,
                 ok(R"([{"fieldName":"name","displayName":"客户名称","formType":"text",)"
                    R"("isNull":0,"isSystem":1,"orderId":1},{"fieldName":"field_x",)"
                    R"("formType":"select","orderId":2}])"));
    // A null error means the value is free, so by default a create with a serial number goes
    // through.
    server.Reply("POST", kUnique, 200, R"({"error":null})");
    server.Reply("POST", kCreate, 200, ok(R"({"id":"new-1"})"));
    server.Reply("POST", kUpdate, 200, ok(R"({"id":"c1"})"));
  }
  // Takes args by value: the group name is put in front of the copy, and the caller's case table
  // stays unchanged.
  qor::testing::RunResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "customer");
    return RunCLI(args, home.Env());
  }
};

// Bodies are compared byte for byte. Those built from flags have their keys sorted and no spaces,
// while a --data body keeps its own spacing.
TEST(CustomerCommands, RequestBodies) {
  CustomerService svc;
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::string wantBody;
  };
  // A zero status counts as not given: --status 0 leaves the key out, --status 1 sends the number
  // 1. Paging is filled in as 1 and 10 when no flag sets it. Address flags gather under
  // customerAddress, holding just the parts given, so --city alone yields {"adCity":"上海市"};
  // latitude and longitude stay strings.
  std::vector<Case> cases = {
      {{"list"}, kSearch, R"({"pageNum":1,"pageSize":10})"},
      {{"list", "--status", "0", "--keyword", "明远"},
       kSearch,
       R"({"keyword":"明远","pageNum":1,"pageSize":10})"},
      {{"list", "--status", "1", "--serial-number", "C1", "--customer-manager", "u1", "--lm-phone",
        "138", "--lm-email", "a@b", "--create-time-start", "2024-01-01", "--create-time-end",
        "2024-02-01", "--page", "2", "--page-size", "5"},
       kSearch,
       R"({"createTimeEnd":"2024-02-01","createTimeStart":"2024-01-01","customerManager":"u1",)"
       R"("lmEmail":"a@b","lmPhone":"138","pageNum":2,"pageSize":5,"serialNumber":"C1",)"
       R"("status":1})"},
      // A whole body wins over every quick flag and is sent as given.
      {{"list", "--keyword", "x", "--data", R"({ "pageNum": 3 })"}, kSearch, R"({ "pageNum": 3 })"},
      {{"linkman", "search"}, kLinkman, R"({"pageNum":1,"pageSize":10})"},
      {{"linkman", "search", "--customer-id", "c1", "--is-main", "1", "--name", "王", "--phone",
        "13", "--keyword", "k"},
       kLinkman,
       R"({"customerId":"c1","isMain":1,"keyword":"k","name":"王","pageNum":1,"pageSize":10,)"
       R"("phone":"13"})"},
      {{"create", "--name", "新客户", "--lm-email", "x@y", "--lm-name", "赵", "--manager-id", "u2",
        "--attr", R"({"industry":"tech"})"},
       kCreate,
       R"({"attribute":{"industry":"tech"},"customerManager":"u2","lmEmail":"x@y","lmName":"赵",)"
       R"("name":"新客户"})"},
      // With --data no flag is checked: no name is needed.
      {{"create", "--data", R"({"lmPhone":"1"})"}, kCreate, R"({"lmPhone":"1"})"},
      {{"update", "submit", "--id", "c1", "--city", "上海市"},
       kUpdate,
       R"({"customerAddress":{"adCity":"上海市"},"id":"c1"})"},
      {{"update",     "submit", "--id",        "c1",  "--name",     "n", "--country", "中国",
        "--province", "p",      "--district",  "d",   "--address",  "a", "--street",  "s",
        "--latitude", "1.5",    "--longitude", "2.5", "--lm-phone", "9"},
       kUpdate,
       R"({"customerAddress":{"adAddress":"a","adCountry":"中国","adDist":"d","adLatitude":"1.5",)"
       R"("adLongitude":"2.5","adProvince":"p","adStreet":"s"},"id":"c1","lmPhone":"9",)"
       R"("name":"n"})"},
      // --id overrides the id of a whole body.
      {{"update", "submit", "--id", "c9", "--data", R"({"id":"c1","name":"n"})"},
       kUpdate,
       R"({"id":"c9","name":"n"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    auto r = svc.run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    auto sent = svc.server.Requests("POST", c.path);
    ASSERT_FALSE(sent.empty());
    // The fixture is shared by all the cases, so a path hit by earlier ones has several requests;
    // the last belongs to this case.
    EXPECT_EQ(sent.back().body, c.wantBody);
    // No case passes a token, so the expected one comes from the signed-in home.
    EXPECT_EQ(sent.back().Header("token"), "tok-123");
  }
}

TEST(CustomerCommands, QueriesOfReadsUpdatesAndTheUniquenessCheck) {
  CustomerService svc;
  auto r = svc.run({"address", "list", "--customer-id", "c1", "--page", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Parameters are in sorted order, and pageSize=10 is sent although only --page was given.
  EXPECT_EQ(svc.server.Requests("GET", kAddress).back().query,
            "customerId=c1&pageNum=2&pageSize=10");
  r = svc.run({"field", "list", "--from-setting"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(svc.server.Requests("GET", kFields).back().query, "isFromSetting=true");

  // The id of a whole body names the customer to update.
  r = svc.run({"update", "submit", "--data", R"({"id":"c7","name":"n"})"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(svc.server.Requests("POST", kUpdate).back().query, "id=c7");
  // Progress lines belong on standard error, which keeps standard output free for the data.
  EXPECT_EQ(r.out.find("✓"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "✓ Updating customer...\n✓ Customer updated successfully\n");

  // Without a serial number, or with --force, nothing is checked.
  ASSERT_EQ(svc.run({"create", "--name", "n", "--lm-phone", "1"}).status, 0);
  ASSERT_EQ(
      svc.run({"create", "--name", "n", "--lm-phone", "1", "--serial-number", "S1", "--force"})
          .status,
      0);
  // Must stand before the next create, which does ask: the server still holds the requests of the
  // whole test.
  EXPECT_TRUE(svc.server.Requests("POST", kUnique).empty());
  ASSERT_EQ(svc.run({"create", "--name", "n", "--lm-phone", "1", "--serial-number", "S 1"}).status,
            0);
  auto checks = svc.server.Requests("POST", kUnique);
  // Exactly one check, from the last create. The assertion also guards the index used below.
  ASSERT_EQ(checks.size(), 1u);
  // The check is a POST that carries everything in its query, with an empty id and the space of "S
  // 1" encoded as a plus sign.
  EXPECT_EQ(checks[0].query, "fieldName=serialNumber&id=&value=S+1");
  EXPECT_EQ(checks[0].body, "");
}

// The verdict hangs on the error key. Any string means the number is taken, even an empty one, for
// which 已存在 stands in as the text; null, an answer that is not an object, or a failed request lets
// the create proceed without a word on standard error.
TEST(CustomerCommands, UniquenessAnswers) {
  struct Case {
    std::string status;
    std::string answer;
    int wantStatus;
    std::string wantErr;
  };
  std::vector<Case> cases = {
      {"200", R"({"error":""})", 1,
       "Error: customer serialNumber \"C001\" 已存在 (use --force to skip this check)\n"},
      {"200", R"({"error":"编号重复"})", 1,
       "Error: customer serialNumber \"C001\" 编号重复 (use --force to skip this check)\n"},
      {"200", R"({"error":null})", 0, ""},
      {"200", "[1]", 0, ""},
      // A check that cannot be made lets the create decide.
      {"500", R"({"message":"boom"})", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    CustomerService svc;
    // Takes the place of the fixture's default answer, so it has to come before the run.
    svc.server.Reply("POST", kUnique, std::stoi(c.status), c.answer);
    auto r = svc.run({"create", "--name", "n", "--lm-phone", "1", "--serial-number", "C001"});
    EXPECT_EQ(r.status, c.wantStatus);
    EXPECT_EQ(r.err, c.wantErr);
    // A refused number must stop the command before the create is sent; otherwise exactly one
    // create follows.
    EXPECT_EQ(svc.server.Requests("POST", kCreate).size(), c.wantStatus == 0 ? 1u : 0u);
  }
}

// The serial number's uniqueness check comes before --attr is read: a taken number is reported
// whatever --attr holds, and a bad --attr fails only after the check; nothing is created.
TEST(CustomerCommands, UniquenessCheckBeforeTheAttributes) {
  struct Case {
    std::string answer;
    std::string wantErr;
  };
  // The same bad --attr is passed in both cases, an array where an object is needed. Only the
  // server's answer differs, so the message shows which step stopped the command.
  std::vector<Case> cases = {
      {R"({"error":"编号重复"})",
       "Error: customer serialNumber \"S1\" 编号重复 (use --force to skip this check)\n"},
      {R"({"error":null})", "Error: invalid --attr JSON: not a JSON object\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    CustomerService svc;
    svc.server.Reply("POST", kUnique, 200, c.answer);
    auto r = svc.run(
        {"create", "--name", "n", "--lm-phone", "1", "--serial-number", "S1", "--attr", "[1]"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.wantErr);
    // The journal covers requests to all paths, so a single entry for the check also proves that
    // no create was sent.
    auto journal = svc.server.Journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].path, kUnique);
  }
}

TEST(CustomerCommands, BadInputFailsBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string wantErr;
  };
  // An id must be a string: {"id":7} is treated like a missing one. The bad --attr fails here
  // without any request because no serial number is given, so there is nothing to check first.
  std::vector<Case> cases = {
      {{"address", "list"}, "--customer-id is required"},
      {{"create", "--lm-phone", "1"}, "--name is required"},
      {{"create", "--name", "n"}, "at least one of --lm-phone or --lm-email is required"},
      {{"create", "--name", "n", "--lm-phone", "1", "--attr", "[1]"},
       "invalid --attr JSON: not a JSON object"},
      {{"update", "submit", "--name", "n"}, "--id is required (or use --data/--file)"},
      {{"update", "submit", "--data", R"({"id":7})"},
       "customer id is required (--id or include 'id' in --data/--file)"},
      {{"update", "submit", "--id", "c1", "--data", "[1]"},
       "parse request body: not a JSON object"},
      {{"list", "--file", "/nonexistent/body.json"}, "read body file: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    CustomerService svc;
    auto r = svc.run(c.args);
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 tests for a prefix, which leaves the rest of the message open, such as
    // the system's reason for an unreadable file.
    EXPECT_EQ(r.err.rfind("Error: " + c.wantErr, 0), 0u) << r.err;
    EXPECT_TRUE(svc.server.Journal().empty());
  }
}

TEST(CustomerCommands, TablesOnlyInTableFormat) {
  CustomerService svc;
  auto r = svc.run({"list", "-o", "table"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("客户负责人"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("上海市 上海市 浦东新区 张江路88号"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("<nil>"), std::string::npos) << r.out;  // the record has no status
  r = svc.run({"list", "-o", "raw"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Raw output is the envelope's data alone, and its keys come out sorted: createTime leads
  // although the fixture's record starts with id.
  EXPECT_EQ(r.out.rfind(R"({"list":[{"createTime":"2024-01-02",)", 0), 0u) << r.out;

  r = svc.run({"field", "list", "-o", "table"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("系统字段"), std::string::npos) << r.out;
  // The bar in front ties the match to the start of a table cell.
  EXPECT_NE(r.out.find("| field_x"), std::string::npos) << r.out;

  r = svc.run({"linkman", "search", "-o", "table"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("是否为主联系人"), std::string::npos) << r.out;
  r = svc.run({"address", "list", "--customer-id", "c1", "-o", "table"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The fixture's address has only a province and a street; the absent parts between them leave no
  // extra spaces.
  EXPECT_NE(r.out.find("上海市 张江路"), std::string::npos) << r.out;

  // An answer the table cannot read.
  svc.server.Reply("POST", kSearch, 200, ok("[1,2]"));
  r = svc.run({"list", "-o", "table"});
  // The envelope reports success, but its data is an array where the table needs an object with a
  // list, so the command fails after the request.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("Error: parse response: ", 0), 0u) << r.err;
}

TEST(CustomerCommands, HelpKeepsTheGivenFlagOrder) {
  CustomerService svc;
  auto r = svc.run({"create", "--help"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Cuts off the text above the flags, where the same names may occur in usage or examples.
  std::string flags = r.out.substr(r.out.find("Flags:"));
  // The added space makes a name match as a whole, not as the beginning of a longer flag.
  auto at = [&](const char* flag) { return flags.find(std::string(flag) + " "); };
  // Alphabetical order would put --lm-phone first, so this pair shows that the flags are not
  // sorted.
  EXPECT_LT(at("--name"), at("--lm-phone"));
  EXPECT_LT(at("--lm-email"), at("--lm-name"));
  EXPECT_LT(at("--attr"), at("--force"));
  EXPECT_NE(r.out.find("Use --force to skip the uniqueness check."), std::string::npos);
  r = svc.run({"list", "--help"});
  EXPECT_LT(r.out.find("--create-time-end"), r.out.find("--keyword"));
}

}  // namespace
}  // namespace qor::cmd::customer
