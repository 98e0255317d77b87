/*
 * Drives the task create submit command through the command line against stubbed services and
 * compares calls, bodies, output and progress text. A run builds its body from flags or takes it
 * from --data, puts it through the VIP check and the approval check unless --no-approve is given,
 * and then creates the order. Other tests cover blank bodies across the task writes, the field
 * preview printed before creation, and the help text. The expected bodies are compared as text, so
 * key order and escaping matter as much as the values.
 */
#include "cmd/task/create.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cmd/task/write_cases.h"
#include "support/cli.h"

namespace qor::cmd::task {
namespace {

using namespace testing;

// Creation follows when succ is true and the approval flag is false. The two checks name that flag
// differently, needApprove here and needVipApprove in the VIP answer, so the constants cannot
// stand in for each other.
const std::string kNoApproval = Envelope(R"({"succ":true,"needApprove":false,"message":""})");
const std::string kNoVip = Envelope(R"({"succ":true,"needVipApprove":false,"message":""})");
const std::string kCreated = Envelope(R"({"id":"N1","taskNo":"TK9"})");
const std::string kCreatedOut = R"({"id":"N1","taskNo":"TK9"})"
                                "\n";
// This line is expected under --no-approve as well, although no check was made then.
const std::string kCreating = "✓ No approval required, creating task...\n";
const std::string kDone = "✓ Task created successfully\n";
// The smallest body the flags can give. attribute is present as an empty object even without
// --custom-fields, while customer, address and linkman are left out.
const std::string kMinimal = R"({"task":{"attribute":{},"templateId":"T","templateName":"N"}})";

// Covers the whole path from flags to creation, including the points where it must stop. Checks
// that pass lead to three calls: VIP, approval, creation. Missing flags, bad custom fields and a
// body the VIP check cannot wrap are caught before the first call.
TEST(TaskCreateSubmit, BodiesChecksAndMessages) {
  // These replies let a plain run succeed, so a case lists just the replies that differ from them.
  WriteServer server({{kVipPath, kNoVip}, {kApprovePath, kNoApproval}, {kCreatePath, kCreated}});
  std::vector<std::string> base{"task", "create",          "submit", "--template-id",
                                "T",    "--template-name", "N"};
  // Works on a copy, so the flags one case adds do not leak into base or into the next case.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = base;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  std::vector<WriteCase> cases = {
      {"template name missing calls nothing",
       {"task", "create", "submit", "--template-id", "T"},
       {},
       {},
       {},
       "",
       "--template-name is required (or use --data/--file)"},
      {"template id missing calls nothing",
       {"task", "create", "submit", "--template-name", "N"},
       {},
       {},
       {},
       "",
       "--template-id is required (or use --data/--file)"},
      {"checks pass: both checks, then creation",
       base,
       {},
       {kVipPath, kApprovePath, kCreatePath},
       {{kVipPath, R"({"action":"create","createInfo":)" + std::string(kMinimal) +
                       R"(,"isCreateAndAllot":false})"},
        {kApprovePath, kMinimal},
        {kCreatePath, kMinimal}},
       kCreatedOut,
       "",
       "raw",
       kCreating + kDone},
      {"every quick flag",
       {"task",
        "create",
        "submit",
        "--no-approve",
        "--customer-id",
        "C1",
        "--linkman-phone",
        "138",
        "--city",
        "杭州市",
        "--latitude",
        "30.2",
        "--template-id",
        "T",
        "--template-name",
        "N",
        "--level",
        "high",
        "--service-type",
        "维修",
        "--service-content",
        "上门",
        "--description",
        "<b>d</b>",
        "--plan-time",
        "1",
        "--plan-start-time",
        "2",
        "--plan-end-time",
        "3",
        "--engineer-qualification",
        "E",
        "--provider-qualification",
        "P",
        "--estimated-mileage",
        "12.5",
        "--flow",
        "F",
        "--event-id",
        "EV1",
        "--event-no",
        "EN1",
        "--tick",
        "1",
        "--custom-fields",
        R"({"field_b":[1,2],"field_a":"x"})"},
       {},
       {kCreatePath},
       {{kCreatePath,
         R"({"address":{"city":"杭州市","latitude":"30.2"},)"
         R"("customer":{"id":"C1"},"eventId":"EV1","eventNo":"EN1","flow":"F",)"
         R"("linkman":{"phone":"138"},)"
         R"("task":{"attribute":{"field_a":"x","field_b":[1,2]},)"
         R"("description":"\u003cb\u003ed\u003c/b\u003e","engineerQualification":"E",)"
         R"("level":"high","planEndTime":"3","planStartTime":"2","planTime":"1",)"
         R"("serviceContent":"上门","serviceProviderQualification":"P","serviceType":"维修",)"
         R"("taskEstimatedMileage":"12.5","templateId":"T","templateName":"N"},"tick":1})"}},
       kCreatedOut,
       "",
       "raw",
       kCreating + kDone},
      {"a tick that is no integer is sent as 0",
       with({"--no-approve", "--tick", "x"}),
       {},
       {kCreatePath},
       {{kCreatePath, R"({"task":{"attribute":{},"templateId":"T","templateName":"N"},"tick":0})"}},
       kCreatedOut,
       "",
       "raw",
       kCreating + kDone},
      {"custom fields given as a list",
       with({"--custom-fields", "[1]"}),
       {},
       {},
       {},
       "",
       "invalid custom fields JSON: not a JSON object"},
      {"custom fields that are no JSON",
       with({"--custom-fields", "{x"}),
       {},
       {},
       {},
       "",
       "invalid custom fields JSON: invalid JSON"},
      {"a body that is no object fails the VIP check before any call",
       {"task", "create", "submit", "--data", "[1]"},
       {},
       {},
       {},
       "",
       "parse request body for VIP check: not a JSON object"},
      {"the same body without checks is created as it stands",
       {"task", "create", "submit", "--data", "[1]", "--no-approve"},
       {},
       {kCreatePath},
       {{kCreatePath, "[1]"}},
       kCreatedOut,
       "",
       "raw",
       kCreating + kDone},
      {"VIP approval needed: the answer is shown, nothing created",
       base,
       {{kVipPath, Envelope(R"({"message":"vip","needVipApprove":true,"succ":true})")}},
       {kVipPath, kApprovePath},
       {},
       R"({"message":"vip","needVipApprove":true,"succ":true})"
       "\n",
       "",
       "raw",
       "⚠️  VIP Approval required. Please check the following information:\n"},
      {"approval needed: the answer is shown, nothing created",
       base,
       {{kApprovePath, Envelope(R"({"needApprove":true,"succ":true})")}},
       {kVipPath, kApprovePath},
       {},
       R"({"needApprove":true,"succ":true})"
       "\n",
       "",
       "raw",
       "⚠️  Approval required. Please check the following information:\n"},
      {"a failed VIP check with its message",
       base,
       {{kVipPath, Envelope(R"({"succ":false,"message":"客户已停用"})")}},
       {kVipPath, kApprovePath},
       {},
       "",
       "VIP approval check failed: 客户已停用"},
      {"a failed check without a message is an error too",
       base,
       {{kApprovePath, Envelope(R"({"succ":false,"needApprove":false})")}},
       {kVipPath, kApprovePath},
       {},
       "",
       "approval check returned unsuccess"},
      {"a failed VIP check without a message",
       base,
       {{kVipPath, Envelope(R"({"needVipApprove":false})")}},
       {kVipPath, kApprovePath},
       {},
       "",
       "VIP approval check returned unsuccess"},
      {"answers that are no objects let the creation go on",
       base,
       {{kVipPath, Envelope("null")}, {kApprovePath, Envelope(R"("ok")")}},
       {kVipPath, kApprovePath, kCreatePath},
       {},
       kCreatedOut,
       "",
       "raw",
       kCreating + kDone},
      {"a check call that fails creates nothing",
       base,
       {{kApprovePath, "HTTP 500"}},
       {kVipPath, kApprovePath},
       {},
       "",
       "http 500"},
      {"a refused check call creates nothing",
       base,
       {{kVipPath, R"({"success":false,"code":4001,"message":"无权限"})"}},
       {kVipPath},
       {},
       "",
       "task api error [4001]: 无权限"},
      // Standard output is the answer alone, so a filter reads it.
      {"the new order's id through --jq",
       with({"--no-approve", "--jq", ".id"}),
       {},
       {kCreatePath},
       {},
       "N1\n",
       "",
       "json",
       kCreating + kDone},
      {"a failed creation",
       with({"--no-approve"}),
       {{kCreatePath, R"({"success":false,"code":400,"message":"工单类型不存在"})"}},
       {kCreatePath},
       {},
       "",
       "task api error [400]: 工单类型不存在",
       "raw",
       kCreating},
  };
  // Takes the whole table on one server, so a reply set by one case must not carry over to the
  // next.
  server.Run(cases);
}

// The customer, address and contact of a quick body carry only the keys whose flags were given:
// an empty key would clear that part of the new order's record.
TEST(TaskCreateSubmit, QuickBodyPartsHoldOnlyTheGivenKeys) {
  test::TestServer server;
  server.Reply("POST", kCreatePath, 200, kCreated);
  qor::testing::SignedInHome home(server.BaseURL());
  // The task part is the same in all three bodies. It closes each expected text because address,
  // customer and linkman sort before it.
  const std::string task = R"("task":{"attribute":{},"templateId":"T","templateName":"N"})";
  struct Case {
    std::vector<std::string> flags;
    std::string want;
  };
  std::vector<Case> cases = {
      {{"--customer-id", "C1", "--city", "X", "--linkman-phone", "1"},
       R"({"address":{"city":"X"},"customer":{"id":"C1"},"linkman":{"phone":"1"},)" + task + "}"},
      {{"--customer-name", "客户", "--detail-address", "张江路", "--linkman-id", "L1"},
       R"({"address":{"detailAddress":"张江路"},"customer":{"name":"客户"},)"
       R"("linkman":{"id":"L1"},)" +
           task + "}"},
      {{"--longitude", "121.5", "--linkman-name", "王磊"},
       R"({"address":{"longitude":"121.5"},"linkman":{"name":"王磊"},)" + task + "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qor::testing::JoinArgs(c.flags));
    std::vector<std::string> args{"task",          "create", "submit",          "--no-approve",
                                  "--template-id", "T",      "--template-name", "N"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    // The server lives across the cases, so its journal keeps growing; the count taken here lets
    // the check below ask for exactly one new request per run.
    std::size_t before = server.Journal().size();
    auto r = qor::testing::RunCLI(args, home.Env());
    // A failed run ends the test and shows the command's error text, which says more than a
    // missing request would.
    ASSERT_EQ(r.status, 0) << r.err;
    auto journal = server.Journal();
    // One more entry means the creation was the sole call, as --no-approve promises, and that
    // back() is this run's request.
    ASSERT_EQ(journal.size(), before + 1);
    EXPECT_EQ(journal.back().path, kCreatePath);
    EXPECT_EQ(journal.back().body, c.want);
  }
}

// A blank --data is no body: the task writes refuse it and send nothing, with or without the
// flags that would otherwise let it through (--no-approve, --task-id).
TEST(TaskWrites, BlankBodiesSendNothing) {
  // No replies are registered, as a correct run never gets as far as a request.
  test::TestServer server;
  qor::testing::SignedInHome home(server.BaseURL());
  // The other required flags are left out on purpose: the blank body has to be reported first, not
  // a missing --template-id or --task-id.
  const std::vector<std::vector<std::string>> commands = {
      {"task", "create", "submit"}, {"task", "create", "submit", "--no-approve"},
      {"task", "update", "submit"}, {"task", "update", "submit", "--task-id", "X"},
      {"task", "alloc", "submit"},
  };
  for (const auto& command : commands) {
    // Spaces alone and a newline with a tab stand for both kinds of blank, so trimming must cover
    // more than the space character.
    for (const char* blank : {"   ", "\n\t"}) {
      std::vector<std::string> args = command;
      args.insert(args.end(), {"--data", blank});
      SCOPED_TRACE(qor::testing::JoinArgs(args));
      auto r = qor::testing::RunCLI(args, home.Env());
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "Error: missing request body, pass --data or --file\n");
    }
  }
  // Checked once after all ten runs, five commands with two blanks each; a single stray request
  // from any of them fails it.
  EXPECT_TRUE(server.Journal().empty());
}

// The preview joins the common fields with those of the task table and goes to standard error
// ahead of the progress lines. Standard output still holds just the created order, so
// --show-fields does not disturb a filter reading it.
TEST(TaskCreateSubmit, ShowFieldsPreviewsTheTypesDefinitionsThenCreates) {
  test::TestServer server;
  // isSystem comes as the number 1 and must show up as a true IsSystem in the expected preview;
  // the definition below has no such key and counts as false.
  server.Reply("GET", "/setting/taskType/getCommon", 200,
               Envelope(R"([{"fieldName":"level","displayName":"优先级","isSystem":1}])"));
  // One path serves both tables, so the handler tells them apart by tableName: the receipt table
  // fails and any other gets the field_sn definition.
  server.On("GET", "/setting/taskType/getAllFields",
            [](const httplib::Request& req, httplib::Response& res) {
              if (req.get_param_value("tableName") == "task_receipt") {
                res.status = 500;  // a failing definition call only leaves its fields out
                return;
              }
              res.set_content(Envelope(R"([{"fieldName":"field_sn","displayName":"序列号"}])"),
                              "application/json");
            });
  server.Reply("POST", kCreatePath, 200, kCreated);
  qor::testing::SignedInHome home(server.BaseURL());
  auto r = qor::testing::RunCLI({"-o", "raw", "task", "create", "submit", "--template-id", "T1",
                                 "--template-name", "N", "--no-approve", "--show-fields"},
                                home.Env());
  ASSERT_EQ(r.status, 0) << r.err;
  // The expected text is made with the same printer the command uses, so this test pins which
  // fields are shown and in what order. The exact layout is pinned by PrintTaskFieldPreview below.
  std::ostringstream preview;
  printTaskFieldPreview(preview, "T1",
                        {{.FieldName = "level", .DisplayName = "优先级", .IsSystem = true},
                         {.FieldName = "field_sn", .DisplayName = "序列号"}});
  EXPECT_EQ(r.out, kCreatedOut);
  EXPECT_EQ(r.err, preview.str() + kCreating + kDone);
  // Path and query are joined with "?" so that one comparison covers both. A request without a
  // query, such as the creation, therefore ends in a bare "?".
  std::vector<std::string> paths;
  for (const auto& req : server.Journal())
    paths.push_back(req.path + "?" + req.query);
  // The order matters: common fields, then the task table, then the receipt table, and creation
  // last. The failed receipt call is in the list too, which shows that it was tried and did not
  // stop the run.
  EXPECT_EQ(paths,
            (std::vector<std::string>{
                "/setting/taskType/getCommon?tableName=all&typeId=T1",
                "/setting/taskType/getAllFields?isFromSetting=false&tableName=task&typeId=T1",
                "/setting/taskType/getAllFields?isFromSetting=false&tableName=task_receipt&"
                "typeId=T1",
                std::string(kCreatePath) + "?"}));

  // Without a template ID there is nothing to preview.
  auto plain = qor::testing::RunCLI(
      {"-o", "raw", "task", "create", "submit", "--data", "{}", "--no-approve", "--show-fields"},
      home.Env());
  EXPECT_EQ(plain.out, kCreatedOut);
  EXPECT_EQ(plain.err, kCreating + kDone);
  // paths holds the four requests of the first run, so a total of five means the second run made
  // its creation call and loaded no definitions.
  EXPECT_EQ(server.Journal().size(), paths.size() + 1);
}

// Names are padded to 30 characters and descriptions to 50, counted in characters and not in
// bytes. The five characters of 设备序列号 take 15 bytes in UTF-8, yet get 45 spaces; padding by bytes
// would give 35.
TEST(PrintTaskFieldPreview, PadsByCharactersAndMarksSystemFields) {
  std::ostringstream out;
  printTaskFieldPreview(out, "T1",
                        {{.FieldName = "field_device_sn", .DisplayName = "设备序列号"},
                         {.FieldName = "taskNo", .DisplayName = "工单编号", .IsSystem = true}});
  // The space counts follow from the widths: "Field Name" has 10 characters and gets 20 spaces,
  // taskNo has 6 and gets 24, and 工单编号 has 4 and gets 46. A blank line closes the preview and sets
  // it off from the progress lines.
  EXPECT_EQ(out.str(),
            "📋 Task Fields for template 'T1':\n"
            "Field Name" +
                std::string(20, ' ') + " | Description" + std::string(39, ' ') + " | System\n" +
                std::string(102, '-') + "\nfield_device_sn" + std::string(15, ' ') +
                " | 设备序列号" + std::string(45, ' ') + " | No\ntaskNo" + std::string(24, ' ') +
                " | 工单编号" + std::string(46, ' ') + " | Yes\n\n");
  // With no fields nothing is printed, not even the heading.
  std::ostringstream none;
  printTaskFieldPreview(none, "T1", {});
  EXPECT_EQ(none.str(), "");
}

// Reads the flag names back from the help text, so adding, removing or moving a flag means
// changing the list here as well.
TEST(TaskCreateSubmit, HelpListsFlagsInTheirOrder) {
  auto r = qor::testing::RunCLI({"task", "create", "submit", "--help"});
  // The order follows the parts of the body: customer, contact, address, task, then event and
  // custom fields. The flags that steer the run and --help come last. It is not alphabetical, so
  // sorted help would fail.
  std::vector<std::string> want = {"--customer-id",
                                   "--customer-name",
                                   "--linkman-id",
                                   "--linkman-name",
                                   "--linkman-phone",
                                   "--province",
                                   "--city",
                                   "--district",
                                   "--detail-address",
                                   "--country",
                                   "--latitude",
                                   "--longitude",
                                   "--template-id",
                                   "--template-name",
                                   "--level",
                                   "--service-type",
                                   "--service-content",
                                   "--description",
                                   "--plan-time",
                                   "--plan-start-time",
                                   "--plan-end-time",
                                   "--engineer-qualification",
                                   "--provider-qualification",
                                   "--estimated-mileage",
                                   "--flow",
                                   "--event-id",
                                   "--event-no",
                                   "--tick",
                                   "--custom-fields",
                                   "--data",
                                   "--file",
                                   "--no-approve",
                                   "--show-fields",
                                   "--help"};
  std::vector<std::string> got;
  // Starts at the Flags heading so that a flag mentioned in the usage text above it is not
  // counted.
  std::istringstream lines(r.out.substr(r.out.find("\nFlags:\n")));
  // Stops at the global flags, which belong to the whole program and not to this command.
  for (std::string line; std::getline(lines, line) && line != "Global Flags:";) {
    // Takes the first "--" on the line, which skips any short form before it, and cuts at the next
    // space. When no space follows, the length is larger than the rest of the line and substr
    // takes what is left.
    if (auto at = line.find("--"); at != std::string::npos)
      got.push_back(line.substr(at, line.find(' ', at) - at));
  }
  EXPECT_EQ(got, want) << r.out;
  // The help also says where a value can be found, here that a customer ID comes from the customer
  // list.
  EXPECT_NE(r.out.find("customer ID  [from: customer list]"), std::string::npos);
  auto task = qor::testing::RunCLI({"task", "--help"});
  auto create = task.out.find("  create "), alloc = task.out.find("  alloc "),
       update = task.out.find("  update ");
  // Checking update alone is enough: npos is the largest value, so once update is found, the two
  // comparisons below can hold only if create and alloc were found as well.
  ASSERT_NE(update, std::string::npos) << task.out;
  EXPECT_LT(create, alloc);
  EXPECT_LT(alloc, update);
}

}  // namespace
}  // namespace qor::cmd::task
