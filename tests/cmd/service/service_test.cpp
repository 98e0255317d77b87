/*
 * Tests the helpers that turn a spec into flag names, help text and example values, and then the
 * fixed `service` children that use specs directly. The helper tests call functions on hand-made
 * specs and need no files. ServiceCmdTest runs the program against the demo spec in the working
 * directory or a second spec root, and compares output, errors and the server's journal. The last
 * two tests run in an empty directory, so that the built-in catalogue is used; they clear the
 * registry cache before and after, because loaded specs outlive a run.
 */
#include <gtest/gtest.h>

#include "cmd/service/bindings.h"
#include "cmd/service/demo_workdir.h"
#include "cmd/service/example.h"
#include "cmd/service/preview.h"
#include "registry/registry.h"
#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"
#include "text/json.h"

namespace qor::cmd::service {
namespace {

using qor::testing::ChangeDir;
using qor::testing::RunCLI;
using qor::testing::RunResult;
using qor::testing::ScratchDir;
using qor::testing::SignedInHome;

// An explicit flag name wins over the key and is only trimmed; otherwise the name is derived from
// the key.
TEST(NormalizedFlagName, DerivesFromKeyUnlessGiven) {
  struct Case {
    std::string key;
    std::string flag;
    std::string want;
  };
  // In a derived name each capital starts a new word, so CustomerID becomes customer-i-d and ID
  // becomes i-d, without a leading dash. Underscores turn into dashes. A flag of blanks counts as
  // not given, while " Page_Num " keeps its case and underscore.
  std::vector<Case> cases = {
      {"pageNum", "", "page-num"},
      {"task_id", "", "task-id"},
      {"ID", "", "i-d"},
      {"CustomerID", "", "customer-i-d"},
      {"plain", "  ", "plain"},
      {"pageNum", " Page_Num ", "Page_Num"},
      {"payload-file", "", "payload-file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + "/" + c.flag);
    EXPECT_EQ(normalizedFlagName(c.key, c.flag), c.want);
  }
  spec::RawBodySpec raw;
  EXPECT_EQ(rawBodyFlagNames(raw),
            (std::pair<std::string, std::string>{"payload", "payload-file"}));
  // The body flag is used as written, but the name of its file flag is derived from it: bodyJson
  // is first normalized to body-json, then gets "-file" appended.
  raw.Flag = "bodyJson";
  EXPECT_EQ(rawBodyFlagNames(raw),
            (std::pair<std::string, std::string>{"bodyJson", "body-json-file"}));
}

// Builds up one method step by step and compares the whole help text each time, so that separators
// between sections are checked along with the words.
TEST(MethodLong, Sections) {
  registry::RegisteredMethod m;
  m.Service = "task";
  m.Resource = "r";
  m.HTTPMethod = "POST";
  m.Path = "/p";
  m.Safety = "write";
  // Without a summary the text starts directly with the Service line, with no blank lines in
  // front.
  EXPECT_EQ(methodLong(m), "Service: task\nResource: r\nHTTP: POST\nPath: /p\nSafety: write");
  m.Summary = "Do it";
  m.Input.Body["a"] = {};
  // The body section follows the Safety line after a single newline, whereas the query and raw
  // body sections below are set off by a blank line.
  EXPECT_EQ(methodLong(m),
            "Do it\n\nService: task\nResource: r\nHTTP: POST\nPath: /p\nSafety: write\n"
            "Structured body flags are generated from the local spec. Use --data/--file to send a "
            "raw body instead.");
  // The body field is removed so that the next text shows the query and raw body sections alone.
  // Naming the raw body's flags is enough to bring its section up, and the description is added
  // with its line break and indentation kept.
  m.Input.Body.clear();
  m.Input.Query["q"] = {};
  m.Input.RawBody.Flag = "data";
  m.Input.RawBody.FileFlag = "file";
  m.Input.RawBody.Description = "the body\n  a (int)";
  EXPECT_EQ(
      methodLong(m),
      "Do it\n\nService: task\nResource: r\nHTTP: POST\nPath: /p\nSafety: write\n\n"
      "Structured query flags are generated from the local spec.\n\n"
      "Raw request body is modeled by local spec. Use --data or --file.\nthe body\n  a (int)");
}

// Each case gives the compact JSON of one example value: the default when it fits the type,
// otherwise a placeholder.
TEST(FieldExampleValue, ByTypeAndDefault) {
  struct Case {
    std::string key;
    spec::FieldSpec field;
    std::string want;  // compact JSON
  };
  // An unusable default does not fail: "x" for an int gives 0 and "{" for json gives the stock
  // object. The large integer is 2^53 + 1 and must not pass through a double. The list " a, ,b "
  // is split at commas, trimmed and freed of blank items, giving a and b. A text placeholder is
  // built from the key, not the flag: customerName with the flag `name` still yields
  // replace-with-customer-name. A missing type is treated as text.
  std::vector<Case> cases = {
      {"pageNum", {.Type = "int", .Default = "1"}, "1"},
      {"pageNum", {.Type = " INT ", .Default = "x"}, "0"},
      {"big", {.Type = "int", .Default = "9007199254740993"}, "9007199254740993"},
      {"flag", {.Type = "bool", .Default = "T"}, "true"},
      {"flag", {.Type = "bool"}, "false"},
      {"extra", {.Type = "json", .Default = R"({"a":[1]})"}, R"({"a":[1]})"},
      {"extra", {.Type = "json", .Default = "{"}, R"({"example":"replace-me"})"},
      {"ids", {.Type = "strings", .Default = " a, ,b "}, R"(["a","b"])"},
      {"ids", {.Type = "strings"}, R"(["replace-me"])"},
      {"customerName", {.Flag = "name"}, R"("replace-with-customer-name")"},
      {"customerName", {.Type = "string", .Default = "Ann"}, R"("Ann")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " " + c.field.Type + " " + c.field.Default);
    EXPECT_EQ(*text::EncodeCompact(fieldExampleValue(c.key, c.field)), c.want);
  }
}

// The same spec is changed in steps, so each check also depends on the fields set before it.
TEST(BuildRawBodyExample, ExampleOrPlaceholder) {
  spec::RawBodySpec raw{.Flag = "data", .Description = "d"};
  EXPECT_EQ(*text::EncodeCompact(*buildRawBodyExample(raw)),
            R"({"_description":"d","replace_me":true})");
  // _required and _format join the placeholder once they are set, after the keys that are there
  // from the start.
  raw.Required = true;
  raw.Format = "json";
  EXPECT_EQ(*text::EncodeCompact(*buildRawBodyExample(raw)),
            R"({"_description":"d","replace_me":true,"_required":true,"_format":"json"})");
  // A given example replaces the placeholder completely, including the _required and _format
  // entries that are still set on the spec.
  raw.Example = R"({"id":1})";
  EXPECT_EQ(*text::EncodeCompact(*buildRawBodyExample(raw)), R"({"id":1})");
  // Unlike a bad field default, a bad raw body example is reported as an error and not replaced by
  // a placeholder.
  raw.Example = "{x";
  auto bad = buildRawBodyExample(raw);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message().rfind("parse raw body example: ", 0), 0u);
}

// The fixed `service` children against the demo spec directory, given by --spec-root or found
// as "specs" in the working directory.
class ServiceCmdTest : public DemoWorkDirTest {
 protected:
  void SetUp() override {
    DemoWorkDirTest::SetUp();
    // This second root lies beside `specs`, so a run reaches it only through --spec-root. Its
    // method `a` has no path and no safety level, which the loader must accept, and the file ends
    // in .yml where the demo spec uses .yaml.
    work.write("other/valid.yml",
               "service: paas\nresource: r\nmethods:\n  a: {http_method: get}\n"
               "  b: {http_method: post, path: /b, safety: destructive}\n");
    server.Reply("POST", "/api/demo/create/7", 200, R"({"success":true,"result":[1]})");
  }
};

// Covers the two listing formats, how they combine with -o, and where the specs are read from.
TEST_F(ServiceCmdTest, CatalogFormats) {
  std::string other = (work.path() / "other").string();
  auto json = run({"service", "catalog", "--spec-root", other});
  EXPECT_EQ(json.status, 0) << json.err;
  auto parsed = text::ParseJSON(json.out);
  ASSERT_TRUE(parsed.has_value());
  ASSERT_EQ(parsed->as_array().size(), 2u);
  // Entry 1 is method `b`. Its source_path starts with the root exactly as it was passed, and
  // empty parts such as the summary and output are still written.
  EXPECT_EQ(*text::EncodeCompact(parsed->as_array()[1]),
            R"({"service":"paas","resource":"r","name":"b","http_method":"post","path":"/b",)"
            R"("summary":"","safety":"destructive","source_path":")" +
                other + R"(/valid.yml","input":{"raw_body":{}},"output":{}})");

  // The format name is trimmed and compared without regard to case, so " TABLE " selects the
  // table.
  auto table = run({"service", "catalog", "--spec-root", other, "--format", " TABLE "});
  EXPECT_EQ(table.status, 0) << table.err;
  // Columns are padded to their widest cell: "destructive" has 11 characters and so widens the
  // SAFETY heading as well.
  EXPECT_NE(table.out.find("| SERVICE | RESOURCE | METHOD | HTTP METHOD | SAFETY      | PATH |"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("| paas    | r        | b      | post        | destructive | /b   |"),
            std::string::npos)
      << table.out;

  // --format json picks the kind of listing and -o yaml how it is written. The YAML entry begins
  // with http_method, whereas the JSON one begins with service.
  auto yaml = run({"-o", "yaml", "service", "catalog", "--spec-root", other, "--format", "json"});
  EXPECT_EQ(yaml.status, 0);
  EXPECT_NE(yaml.out.find("- http_method: get\n"), std::string::npos) << yaml.out;

  // yaml is valid for -o but not for --format, which must reject it.
  auto bad = run({"service", "catalog", "--format", "yaml"});
  EXPECT_EQ(bad.err, qor::testing::kLocalSpecsNotice + "Error: unsupported format \"yaml\"\n");

  // run() changes into the working directory, so the default root is the relative `specs`, and the
  // source path stays relative too.
  auto local = run({"-o", "raw", "service", "catalog"});  // ./specs
  EXPECT_NE(local.out.find(R"("source_path":"specs/task/demo.yaml")"), std::string::npos);
  auto missing = run({"service", "catalog", "--spec-root", "nosuch"});
  EXPECT_EQ(missing.err.rfind("Error: stat specs root nosuch: ", 0), 0u) << missing.err;
}

TEST_F(ServiceCmdTest, ValidateSpecs) {
  std::string other = (work.path() / "other").string();
  auto r = run({"-o", "raw", "service", "validate-specs", "--spec-root", " " + other + " "});
  EXPECT_EQ(r.out, R"({"valid":true,"method_count":2,"spec_root":")" + other + "\"}\n");
  // The count is tied to the demo spec: adding a method to kDemoSpec or removing one changes this
  // number.
  auto local = run({"-o", "raw", "service", "validate-specs"});
  EXPECT_EQ(local.out, R"({"valid":true,"method_count":9,"spec_root":"specs"})"
                       "\n");
  // Safety levels are matched with their case, so "Read" is refused although the demo spec's
  // `list` method has the level "read". The file has its own directory to keep the other roots
  // valid.
  work.write("bad/x.yaml",
             "service: s\nresource: r\nmethods:\n  m: {http_method: get, safety: Read}\n");
  auto bad = run({"service", "validate-specs", "--spec-root", (work.path() / "bad").string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("/x.yaml method m: unsupported safety level \"Read\""), std::string::npos)
      << bad.err;
}

TEST_F(ServiceCmdTest, Example) {
  // pageNum shows its default of 1 and the other fields show placeholders by type. The keys come
  // in byte order, which puts CustomerID before active.
  auto list = run({"-o", "raw", "service", "example", "task", "demo", "list"});
  EXPECT_EQ(
      list.out,
      R"({"service":"task","resource":"demo","method":"list","http_method":"GET",)"
      R"("path":"/api/demo/list","safety":"read","query":{"CustomerID":"replace-with-customer-i-d",)"
      R"("active":false,"keyword":"replace-with-keyword","pageNum":1,)"
      R"("renamed":"replace-with-renamed","tags":["replace-me"]}})"
      "\n");
  auto remove = run({"-o", "raw", "service", "example", "task", "demo", "remove"});
  EXPECT_EQ(remove.out,
            R"({"service":"task","resource":"demo","method":"remove","http_method":"POST",)"
            R"("path":"/api/demo/remove","safety":"destructive","body":{"_description":"",)"
            R"("replace_me":true,"_required":true,"_format":"json"}})"
            "\n");
  // Service names are matched with their case, so "Task" is not found although "task" exists. The
  // comparison ends at the first semicolon and leaves the rest of the hint open.
  auto missing = run({"service", "example", "Task", "demo", "list"});
  EXPECT_EQ(missing.err.substr(0, missing.err.find(';')),
            qor::testing::kLocalSpecsNotice +
                "Error: service method not found: Task demo list\n"
                "hint: the Task service is not in the built-in catalogue");
  // The number of arguments is checked before specs are read, which is why the notice about local
  // specs is absent here.
  auto args = run({"service", "example", "task", "demo"});
  EXPECT_EQ(args.err, "Error: accepts 3 arg(s), received 2\n");
}

// `service call` names its method by three arguments and takes no field flags. Cases with `sends`
// set must reach the server exactly once; the others must fail or stop at the plan before that.
TEST_F(ServiceCmdTest, Call) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    bool sends = false;
    std::string wantOut;
    std::string wantErr;
  };
  std::vector<Case> cases = {
      {"sends the body whole",
       {"task", "demo", "create", "--confirm-write", "--query", "taskId=7,x=1", "--data",
        R"({"free":true})"},
       true,
       "[1]\n"},
      {"dry run",
       {"task", "demo", "create", "--dry-run", "--query", "taskId=7", "--unwrap=false"},
       false,
       R"({"dry_run":true,"service":"task","resource":"demo","method":"create","http_method":"POST","path":"/api/demo/create/7","query":{},"body":null,"unwrap":false})"
       "\n"},
      {"write without confirmation",
       {"task", "demo", "create", "--data", "{}"},
       false,
       "",
       "write service calls require --confirm-write or --dry-run"},
      {"destructive without --yes",
       {"task", "demo", "remove"},
       false,
       "",
       "destructive service calls require --yes or --dry-run"},
      {"LOCAL",
       {"task", "demo", "local", "--yes"},
       false,
       "",
       "service method task demo local uses LOCAL transport, use a dedicated command instead"},
      {"format after the request",
       {"task", "demo", "create", "--confirm-write", "--query", "taskId=7", "--format", "yaml"},
       true,
       "",
       "unsupported format \"yaml\""},
      {"body file that is a directory",
       {"task", "demo", "create", "--confirm-write", "--query", "taskId=7", "--file",
        (work.path() / "specs").string()},
       false,
       "",
       "read body file: read " + (work.path() / "specs").string() + ": is a directory"},
      {"query syntax",
       {"task", "demo", "create", "--dry-run", "--query", "nokey"},
       false,
       "",
       "query must use key=value form: nokey"},
      {"two arguments", {"task", "demo"}, false, "", "accepts 3 arg(s), received 2"},
      {"four arguments",
       {"task", "demo", "create", "x"},
       false,
       "",
       "accepts 3 arg(s), received 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"-o", "raw", "service", "call"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::size_t before = server.Journal().size();
    auto r = run(args);
    auto journal = server.Journal();
    ASSERT_EQ(journal.size(), before + (c.sends ? 1 : 0)) << r.err;
    if (c.sends) {
      EXPECT_EQ(journal.back().path, "/api/demo/create/7");
      // Index 5 is the value of --query in the cases that send; a new sending case has to keep it
      // there. taskId goes into the path, so of taskId=7,x=1 just x=1 is left in the query.
      EXPECT_EQ(journal.back().query, c.args[5] == "taskId=7,x=1" ? "x=1" : "");
    }
    EXPECT_EQ(r.out, c.wantOut);
    // A usage error stops the run before the spec directory is read: no notice then.
    const std::string notice =
        c.wantErr.rfind("accepts ", 0) == 0 ? "" : qor::testing::kLocalSpecsNotice;
    EXPECT_EQ(r.err, notice + (c.wantErr.empty() ? "" : "Error: " + c.wantErr + "\n"));
  }
  // The first journal entry belongs to the first case. Its body arrives as typed, without the
  // defaults for `code` and `count` that the generated `create` command adds.
  EXPECT_EQ(server.Journal().front().body, R"({"free":true})");
}

// A value of ".." must stay a path segment of its own and not shorten the path to its parent.
TEST(ServiceCall, DotsInAPathParameterStayInTheMethodPath) {
  // Built-in catalogue: part-repertory-query stock-distribution is
  // /partV2/category/stock/{sparepartId}.
  test::TestServer server;
  server.Reply("GET", "/partV2/category/stock/%2E%2E", 200, R"({"ok":1})");
  SignedInHome home(server.BaseURL());
  ScratchDir work;
  // Specs cached by an earlier test would otherwise be used here; with the cache empty and no
  // `specs` directory, the built-in catalogue is loaded.
  registry::ClearCache();
  ChangeDir cd(work.path());
  auto r = RunCLI(
      {"-o", "raw", "service", "part", "part-repertory-query", "stock-distribution", "--id", ".."},
      home.Env());
  // With the built-in catalogue there is no notice about local specs, so stderr is empty.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "{\"ok\":1}\n");
  auto journal = server.Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].path, "/partV2/category/stock/%2E%2E");
  // --id has been used up by the path and must not be repeated in the query.
  EXPECT_EQ(journal[0].query, "");
  registry::ClearCache();
}

TEST(ServiceCall, ArgumentsNamingCommandsStayArguments) {
  // "customer" and "task" are also command names; as arguments they must not select commands.
  ScratchDir work;
  registry::ClearCache();
  ChangeDir cd(work.path());  // no specs directory: the built-in catalogue
  // The lookup fails before a profile or server is needed, so this run gets no signed-in home.
  auto missing = RunCLI({"service", "call", "customer", "task", "nosuch"});
  // A service of the built-in catalogue: no hint about spec files.
  EXPECT_EQ(missing.err, "Error: service method not found: customer task nosuch\n");
  auto example =
      RunCLI({"-o", "raw", "service", "example", "customer", "customer-query", "field-list"});
  EXPECT_EQ(example.status, 0) << example.err;
  // The default is printed as the string "false" and not as a JSON boolean.
  EXPECT_NE(example.out.find(R"("query":{"isFromSetting":"false"})"), std::string::npos)
      << example.out;
  // Drops the built-in catalogue again, so that a later test in this process loads its own specs.
  registry::ClearCache();
}

}  // namespace
}  // namespace qor::cmd::service
