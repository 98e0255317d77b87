/*
 * Runs the commands generated from spec files end to end and checks what they send and print.
 * GeneratedTest takes the demo working directory and signed-in home from its base and adds canned
 * answers to the test server. A test then runs a command line and compares the server's journal,
 * the output, the error text and the exit status with fixed values. The registry keeps loaded
 * specs between runs, so a test that writes further spec files clears its cache before the next
 * run. The tests cover sent requests, dry runs, the order of checks, help texts and a spec
 * directory that cannot be parsed.
 */
#include <gtest/gtest.h>

#include "cmd/service/demo_workdir.h"
#include "registry/registry.h"

namespace qor::cmd::service {
namespace {

// The payload sits in an envelope under `result`. Unwrapping it and indenting by two spaces gives
// kPrinted, while the `raw` method cases expect the whole envelope back.
constexpr const char* kAnswer = R"({"success":true,"result":{"ok":1}})";
constexpr const char* kPrinted = "{\n  \"ok\": 1\n}\n";

// The demo spec's methods answering on the server.
class GeneratedTest : public DemoWorkDirTest {
 protected:
  // This override hides the base version, so it must call it first: that call writes the demo spec
  // and clears the registry cache. Without it no `task demo` commands would be generated from the
  // spec.
  void SetUp() override {
    DemoWorkDirTest::SetUp();
    // Of these paths `list` answers GET and the rest POST. The std::string makes the comparison go
    // by content; two char pointers would be compared by address.
    for (const char* path : {"/api/demo/list", "/api/demo/remove", "/api/demo/raw", "/api/demo/x"})
      server.Reply(path == std::string("/api/demo/list") ? "GET" : "POST", path, 200, kAnswer);
    // These replies are registered under the encoded path, the form the journal also reports. A
    // taskId of "a/b" must arrive as the single segment a%2Fb, and ".." as %2E%2E.
    server.Reply("POST", "/api/demo/create/a%2Fb", 200, kAnswer);
    server.Reply("POST", "/api/demo/create/%2E%2E", 200, kAnswer);
  }
};

// The parts of a request that are compared as exact text. Query and body are plain strings, so the
// order of their keys counts: the expected values list them sorted, with capitals before lower
// case.
struct Sent {
  std::string method;
  std::string path;
  std::string query;
  std::string body;
};

// Drives one generated command per case through `service task demo` and checks both sides of the
// run: what reached the server and what the user saw. A case with `sent` expects exactly one
// request; a case without it must be refused before anything is sent.
TEST_F(GeneratedTest, RunGeneratedMethod) {
  // The body-file cases need real paths: `dir` is an existing directory and `empty` a file of zero
  // bytes. The two must fail with different messages.
  work.write("empty.json", "");
  const std::string dir = (work.path() / "specs").string();
  const std::string empty = (work.path() / "empty.json").string();
  // `sent` and `wantErr` are independent. The `--format table` case sets both, because the format
  // is rejected after the request has gone out.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::optional<Sent> sent;  // the one request expected, or none
    std::string wantOut;
    std::string wantErr;  // the error message; empty for success
  };
  // In the second case --query supplies pageNum=5 and other=o, and --page-num 2 replaces the 5,
  // leaving other=o in place. The repeated --tags values "a,b" and "c" join to a,b,c, sent as
  // a%2Cb%2Cc. --my-flag arrives under the query name `renamed`, and " x " is trimmed to x. The id
  // 9007199254740993 further down is 2^53 + 1, which a double cannot hold, so it shows that JSON
  // numbers are passed on without rounding.
  std::vector<Case> cases = {
      {"defaults are sent, optional fields without flags are not",
       {"list"},
       Sent{"GET", "/api/demo/list", "pageNum=1", ""},
       kPrinted},
      {"flags by type; a field flag beats --query",
       {"list", "--query", "pageNum=5,other=o", "--page-num", "2", "--keyword", " x ", "--tags",
        "a,b", "--tags", "c", "--active", "--customer-i-d", "7", "--my-flag", "z"},
       Sent{"GET", "/api/demo/list",
            "CustomerID=7&active=true&keyword=x&other=o&pageNum=2&renamed=z&tags=a%2Cb%2Cc", ""},
       kPrinted},
      {"flag values that name commands stay values",
       {"list", "--keyword", "task", "--my-flag", "service"},
       Sent{"GET", "/api/demo/list", "keyword=task&pageNum=1&renamed=service", ""},
       kPrinted},
      {"bool flag given as false is sent",
       {"list", "--active=false"},
       Sent{"GET", "/api/demo/list", "active=false&pageNum=1", ""},
       kPrinted},
      {"body fields: required default, blank json as null, path parameter from --query",
       {"create", "--confirm-write", "--query", "taskId=a/b", "--name", "n", "--extra", " "},
       Sent{"POST", "/api/demo/create/a%2Fb", "",
            R"({"code":"X1","count":3,"extra":null,"name":"n"})"},
       kPrinted},
      {"body fields by type",
       {"create", "--confirm-write", "--query", "taskId=a/b", "--name", "n", "--extra",
        R"({"id":9007199254740993})", "--labels", "p,q", "--ok", "--count", "-4"},
       Sent{
           "POST", "/api/demo/create/a%2Fb", "",
           R"({"code":"X1","count":-4,"extra":{"id":9007199254740993},"labels":["p","q"],"name":"n","ok":true})"},
       kPrinted},
      {"required body field without default",
       {"create", "--confirm-write"},
       std::nullopt,
       "",
       "name is required"},
      {"invalid json field",
       {"create", "--confirm-write", "--name", "n", "--extra", "{x"},
       std::nullopt,
       "",
       "extra must be valid json: "},
      {"body flags with --data",
       {"create", "--confirm-write", "--name", "n", "--data", "{}"},
       std::nullopt,
       "",
       "body flags cannot be combined with --data or --file: name"},
      {"a path parameter of dots stays one segment",
       {"create", "--confirm-write", "--query", "taskId=..", "--name", "n"},
       Sent{"POST", "/api/demo/create/%2E%2E", "", R"({"code":"X1","count":3,"name":"n"})"},
       kPrinted},
      {"missing path parameter",
       {"create", "--confirm-write", "--name", "n"},
       std::nullopt,
       "",
       "taskId is required"},
      {"write without confirmation",
       {"create", "--name", "n"},
       std::nullopt,
       "",
       "write service calls require --confirm-write or --dry-run"},
      {"destructive without --yes",
       {"remove", "--data", "{}"},
       std::nullopt,
       "",
       "destructive service calls require --yes or --dry-run"},
      {"destructive with --confirm-write only",
       {"remove", "--confirm-write", "--data", "{}"},
       std::nullopt,
       "",
       "destructive service calls require --yes or --dry-run"},
      {"raw body named data/file is required",
       {"remove", "--yes"},
       std::nullopt,
       "",
       "--data, --file, --data or --file is required"},
      {"raw body named data is validated",
       {"remove", "--yes", "--data", "{bad"},
       std::nullopt,
       "",
       "--data must be valid json: "},
      {"raw body named data is sent",
       {"remove", "--yes", "--data", R"({"ids":[1]})"},
       Sent{"POST", "/api/demo/remove", "", R"({"ids":[1]})"},
       kPrinted},
      {"raw body flag; envelope none prints the whole answer",
       {"raw", "--payload", R"({"a":1})"},
       Sent{"POST", "/api/demo/raw", "", R"({"a":1})"},
       "{\n  \"result\": {\n    \"ok\": 1\n  },\n  \"success\": true\n}\n"},
      {"generic --data on a raw-body method is validated",
       {"raw", "--data", "nope"},
       std::nullopt,
       "",
       "--data/--file must be valid json: "},
      {"raw body file that is a directory",
       {"raw", "--payload-file", dir},
       std::nullopt,
       "",
       "read body file: read " + dir + ": is a directory"},
      {"raw body file that is empty",
       {"raw", "--payload-file", empty},
       std::nullopt,
       "",
       "read body file: " + empty + " is empty"},
      {"generic --file that is a directory",
       {"list", "--file", dir},
       std::nullopt,
       "",
       "read body file: read " + dir + ": is a directory"},
      {"raw flags with --data",
       {"raw", "--payload", "{}", "--data", "{}"},
       std::nullopt,
       "",
       "--payload/--payload-file cannot be combined with --data or --file"},
      {"raw body is optional",
       {"raw"},
       Sent{"POST", "/api/demo/raw", "", ""},
       "{\n  \"result\": {\n    \"ok\": 1\n  },\n  \"success\": true\n}\n"},
      {"--format is checked after the request",
       {"list", "--format", "table"},
       Sent{"GET", "/api/demo/list", "pageNum=1", ""},
       "",
       R"(unsupported format "table")"},
      {"LOCAL",
       {"local"},
       std::nullopt,
       "",
       "service method task demo local uses LOCAL transport, use a dedicated command instead"},
      {"bad default",
       {"bad-default"},
       std::nullopt,
       "",
       R"(flag n default "abc" is not a valid int)"},
      {"bad bool default",
       {"bad-bool-default"},
       std::nullopt,
       "",
       R"(flag on default "maybe" is not a valid bool)"},
      {"clashing field flags", {"clash"}, std::nullopt, "", "flag dup is declared more than once"},
      {"field flag named like a common flag",
       {"clash-common"},
       std::nullopt,
       "",
       "flag dry-run is declared more than once"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"service", "task", "demo"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // One server serves all cases and its journal keeps growing, so each case is judged by the
    // growth since this point and not by the total.
    std::size_t before = server.Journal().size();
    auto r = run(args);
    auto journal = server.Journal();
    if (c.sent) {
      // This has to be an ASSERT: the lines below call back(), which is undefined on an empty
      // journal. It also ends the test, so later cases do not run after such a failure.
      ASSERT_EQ(journal.size(), before + 1) << r.err;
      EXPECT_EQ(journal.back().method, c.sent->method);
      EXPECT_EQ(journal.back().path, c.sent->path);
      EXPECT_EQ(journal.back().query, c.sent->query);
      EXPECT_EQ(journal.back().body, c.sent->body);
      // The sign-in comes from the home whose environment run() passes along; a generated command
      // must attach it to its request without any flag.
      EXPECT_EQ(journal.back().Header("token"), "tok-123");
    } else {
      EXPECT_EQ(journal.size(), before);
    }
    EXPECT_EQ(r.out, c.wantOut);
    if (c.wantErr.empty()) {
      EXPECT_EQ(r.status, 0);
      // A successful run still writes the notice about local specs to stderr, since the specs come
      // from the working directory. Nothing else may appear there.
      EXPECT_EQ(r.err, qor::testing::kLocalSpecsNotice);
    } else {
      EXPECT_EQ(r.status, 1);
      // rfind with position 0 can match only at the start, so this is a prefix test. Expected
      // texts such as "extra must be valid json: " can therefore stop before the parser's own
      // wording.
      EXPECT_EQ(r.err.rfind(qor::testing::kLocalSpecsNotice + "Error: " + c.wantErr, 0), 0u)
          << r.err;
    }
  }
}

// A dry run prints the resolved request as JSON in place of sending it. It also stands in for the
// confirmation flags: `create` and `remove` run here without --confirm-write or --yes.
TEST_F(GeneratedTest, DryRunPrintsThePlanAndSendsNothing) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string want;
  };
  // The plans tell an emptied query from an absent one. With taskId=7,x=1 the 7 moves into the
  // path and x stays as {"x":["1"]}; with taskId=7 alone nothing is left and the query is {};
  // without --query it is null. `unwrap` is true by default except for the `raw` method, and
  // --unwrap=false overrides it.
  std::vector<Case> cases = {
      {"write method",
       {"create", "--dry-run", "--query", "taskId=7,x=1", "--name", "n", "--unwrap=false"},
       R"({"dry_run":true,"service":"task","resource":"demo","method":"create","http_method":"POST","path":"/api/demo/create/7","query":{"x":["1"]},"body":{"code":"X1","count":3,"name":"n"},"unwrap":false})"},
      {"path parameters and nothing left",
       {"create", "--dry-run", "--query", "taskId=7", "--name", "n"},
       R"({"dry_run":true,"service":"task","resource":"demo","method":"create","http_method":"POST","path":"/api/demo/create/7","query":{},"body":{"code":"X1","count":3,"name":"n"},"unwrap":true})"},
      {"no parameters, no query; unwrap defaults to false for raw output",
       {"raw", "--dry-run"},
       R"({"dry_run":true,"service":"task","resource":"demo","method":"raw","http_method":"post","path":"/api/demo/raw","query":null,"body":null,"unwrap":false})"},
      {"destructive method",
       {"remove", "--dry-run", "--data", "[1]"},
       R"({"dry_run":true,"service":"task","resource":"demo","method":"remove","http_method":"POST","path":"/api/demo/remove","query":null,"body":[1],"unwrap":true})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Raw output puts the plan on one line, so it can be compared as a whole string plus the final
    // newline.
    std::vector<std::string> args{"-o", "raw", "service", "task", "demo"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.want + "\n");
  }
  // The fixture, and with it the server, is built anew for each test, so an empty journal here
  // covers all the dry runs above.
  EXPECT_TRUE(server.Journal().empty());
}

// The broken config file serves as a probe: the error that is reported shows which check ran
// first.
TEST_F(GeneratedTest, SafetyComesBeforeTheProfile) {
  home.WriteConfig("{broken");
  auto unsafe = run({"service", "task", "demo", "create", "--name", "n"});
  EXPECT_EQ(unsafe.err, qor::testing::kLocalSpecsNotice +
                            "Error: write service calls require --confirm-write or --dry-run\n");
  // --dry-run satisfies the safety check, so this run gets as far as reading the config and fails
  // there. A dry run thus still needs a readable profile, even though it sends nothing.
  auto safe = run({"service", "task", "demo", "create", "--name", "n", "--dry-run"});
  EXPECT_EQ(safe.status, 1);
  EXPECT_EQ(safe.err.rfind(qor::testing::kLocalSpecsNotice + "Error: parse config", 0), 0u)
      << safe.err;
  EXPECT_TRUE(server.Journal().empty());
}

// Checks help on three levels: the methods of a resource, the flags of one method, and the
// services listed beside the fixed `catalog` command.
TEST_F(GeneratedTest, HelpShowsTheTree) {
  auto group = run({"service", "task", "demo", "--help"});
  EXPECT_EQ(group.status, 0);
  // The blanks around the names are part of the search text. They tie a match to the command
  // column, so that `raw` inside a longer word or a summary does not count.
  for (const char* want : {"  list ", "List demos", "  raw ", "task demo raw", "  bad-default "}) {
    EXPECT_NE(group.out.find(want), std::string::npos) << want << "\n" << group.out;
  }
  auto method = run({"service", "task", "demo", "list", "--help"});
  // Only the start of the text is fixed here; the usage and flag list that follow are searched
  // piecewise below, so their layout may change.
  EXPECT_EQ(method.out.rfind("List demos\n\nService: task\nResource: demo\nHTTP: GET\n"
                             "Path: /api/demo/list\nSafety: read\n\n"
                             "Structured query flags are generated from the local spec.\n",
                             0),
            0u)
      << method.out;
  for (const char* want : {"--page-num int", "page number (default 1)", "--customer-i-d string",
                           "--my-flag string", "--tags strings", "--unwrap", "--confirm-write"}) {
    EXPECT_NE(method.out.find(want), std::string::npos) << want << "\n" << method.out;
  }
  auto service = run({"service", "--help"});
  EXPECT_NE(service.out.find("  catalog "), std::string::npos) << service.out;
  EXPECT_NE(service.out.find("  task "), std::string::npos) << service.out;
  EXPECT_NE(service.out.find("task service methods"), std::string::npos) << service.out;
}

// Summaries and flag help come from the spec files: shown with their control characters as
// escapes.
TEST_F(GeneratedTest, HelpShowsControlsAsEscapes) {
  // The raw string literal leaves the backslashes in the file. The YAML parser then turns \e and
  // \a inside the double quotes into real ESC and BEL bytes, which is what the help code has to
  // deal with.
  work.write("specs/task/hostile.yaml", R"(service: task
resource: hostile
base_path: /api/hostile/
methods:
  get:
    http_method: GET
    path: get
    summary: "Get\e]0;pwned\a\e[2J it"
    safety: read
    input:
      query:
        id: {type: string, description: "the id\e[2J"}
)");
  // SetUp cleared the cache before this file existed; clearing it again makes the next run read
  // the directory with the new resource in it.
  registry::ClearCache();
  auto group = run({"service", "task", "hostile", "--help"});
  ASSERT_EQ(group.status, 0) << group.err;
  auto method = run({"service", "task", "hostile", "get", "--help"});
  ASSERT_EQ(method.status, 0) << method.err;
  // Neither help text may contain a raw ESC or BEL byte, as a terminal would act on them.
  for (const auto& r : {group, method}) {
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
  }
  // ESC is expected as the four characters \x1b and BEL as \a. The summary is checked in the group
  // help and the flag description in the method help.
  EXPECT_NE(group.out.find("Get\\x1b]0;pwned\\a\\x1b[2J it"), std::string::npos) << group.out;
  EXPECT_NE(method.out.find("the id\\x1b[2J"), std::string::npos) << method.out;
}

// One unparsable file is enough to lose all generated commands: the valid demo.yaml is still in
// the same directory, yet `task` disappears. The fixed commands remain.
TEST_F(GeneratedTest, BrokenSpecDirectoryYieldsNoGeneratedCommands) {
  // The flow sequence is never closed, so parsing the YAML fails before any field is looked at.
  work.write("specs/task/broken.yaml", "service: [\n");
  registry::ClearCache();
  // Help must keep working with broken specs: it exits with 0 and simply leaves the generated
  // services out.
  auto help = run({"service", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.find("  task "), std::string::npos) << help.out;
  // Without its generated groups, `service` knows no command "task".
  auto r = run({"service", "task", "demo", "list"});
  EXPECT_EQ(r.status, 1);
  // The error stands at the very start of stderr, so no notice about local specs comes before it
  // in this state.
  EXPECT_EQ(r.err.rfind("Error: unknown command \"task\" for \"qor-cli service\"", 0), 0u) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(server.Journal().empty());
  // `catalog` does not depend on the generated tree, so it still runs, and it is where the user
  // gets to see the parse error that help passes over.
  auto catalog = run({"service", "catalog"});
  EXPECT_EQ(catalog.status, 1);
  EXPECT_NE(catalog.err.find("parse spec file"), std::string::npos) << catalog.err;
}

}  // namespace
}  // namespace qor::cmd::service
