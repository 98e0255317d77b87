/*
 * Checks the shortcut commands under `paas` and `task`: their order in the help, the request each
 * one sends, and the checks that stop it before anything is sent. The main test is a table of
 * command lines run one after another against a single server, whose journal keeps growing, so
 * each case compares only what was added since it began. A case names either one expected request
 * or none, and either an output or the start of an error. Smaller tests cover an empty token and
 * the help texts.
 */
#include <gtest/gtest.h>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd {
namespace {

using qor::testing::RunCLI;
using qor::testing::SignedInHome;

TEST(Shortcuts, ListedInOrderUnderTheirModules) {
  auto paas = RunCLI({"paas", "--help"});
  auto task = RunCLI({"task", "--help"});
  // Compares the first places where the two texts occur. Both must be found: npos is the largest
  // size value, so without the check a missing second text would count as coming later. Callers
  // put blanks around a name so that it matches as a whole entry in the listing.
  auto before = [](const std::string& text, const char* a, const char* b) {
    auto i = text.find(a);
    auto j = text.find(b);
    return i != std::string::npos && j != std::string::npos && i < j;
  };
  EXPECT_TRUE(before(paas.out, "  template-fields ", "  flow-log ")) << paas.out;
  EXPECT_TRUE(before(paas.out, "  flow-log ", "  flow-buttons ")) << paas.out;
  EXPECT_TRUE(before(paas.out, "  flow-buttons ", "  form-share ")) << paas.out;
  EXPECT_TRUE(before(task.out, "  task-search ", "  task-detail ")) << task.out;
}

TEST(Shortcuts, ChecksAndRequests) {
  test::TestServer server;
  const std::string answer = R"({"success":true,"result":{"ok":true}})";
  // Both the plain and the /new variants of the flow paths get the same answer, so a shortcut that
  // picks the wrong one still succeeds and is caught by the path comparison.
  for (const char* path :
       {"/api/paas/outside/pc/formField/getFormFieldInfo",
        "/api/paas/outside/pc/processor/flow/log/new", "/api/paas/outside/pc/processor/flow/log",
        "/api/paas/outside/pc/processor/flow/button/new",
        "/api/paas/outside/pc/processor/flow/button", "/task/viewV2/init"}) {
    server.Reply("GET", path, 200, answer);
  }
  server.Reply("POST", "/api/paas/outside/pc/form/admin/outer/share", 200, answer);
  server.Reply("POST", "/api/elasticsearch/outside/es/task/search", 200, answer);
  SignedInHome home(server.BaseURL());
  qor::testing::ScratchDir files;
  files.write("body.json", R"({"fromFile":1})");
  std::string bodyFile = (files.path() / "body.json").string();
  // Writing a file below sub creates the directory itself, whose path then serves as a --file
  // argument that exists but cannot be read as a file.
  files.write("sub/keep", "");
  const std::string dir = (files.path() / "sub").string();
  const std::string dirErr = "read body file: read " + dir + ": is a directory";

  // One command line with its outcome. Rows are filled by position, so the field order matters,
  // and a row may stop early: the form-share dry run leaves out wantErr, which is then empty and
  // means success.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string wantMethod;  // empty: nothing is sent
    std::string wantPath;
    std::string wantQuery;
    std::string wantBody;
    std::string wantOut;
    std::string wantErr;
  };
  // The answer's result without its envelope, followed by the newline that ends the output.
  const std::string ok = R"({"ok":true})"
                         "\n";
  // The rows fix how inputs rank. For task-search a file beats --data, which beats the quick
  // flags, and a file that cannot be read is an error rather than a fall back to the default body.
  // For the flow shortcuts the kind of id picks the path: a content id leads to the /new variant,
  // an instance id to the plain one. A flag given as false is still sent, whereas a flag left out
  // is not. For form-share a dry run prints the request instead of sending it and needs no
  // --confirm-write.
  std::vector<Case> cases = {
      {"task-search defaults",
       {"task", "task-search"},
       "POST",
       "/api/elasticsearch/outside/es/task/search",
       "",
       R"({"page":0,"pageSize":10})",
       ok},
      {"task-search quick flags",
       {"task", "task-search", "--keyword", "k", "--state", "s", "--template-id", "t", "--page",
        "2", "--page-size", "50"},
       "POST",
       "/api/elasticsearch/outside/es/task/search",
       "",
       R"({"keyword":"k","page":2,"pageSize":50,"state":"s","templateId":"t"})",
       ok},
      {"task-search file beats data and flags",
       {"task", "task-search", "--keyword", "k", "--data", R"({"fromData":1})", "--file", bodyFile},
       "POST",
       "/api/elasticsearch/outside/es/task/search",
       "",
       R"({"fromFile":1})",
       ok},
      {"task-search file that is a directory sends no default body",
       {"task", "task-search", "--keyword", "k", "--file", dir},
       "",
       "",
       "",
       "",
       "",
       dirErr},
      {"task-detail",
       {"task", "task-detail", "--id", "42"},
       "GET",
       "/task/viewV2/init",
       "id=42",
       "",
       ok},
      {"task-detail without id", {"task", "task-detail"}, "", "", "", "", "", "--id is required"},
      {"template-fields",
       {"paas", "template-fields", "--template-biz-id", "tb"},
       "GET",
       "/api/paas/outside/pc/formField/getFormFieldInfo",
       "templateBizId=tb",
       "",
       ok},
      {"template-fields with the flag given false",
       {"paas", "template-fields", "--template-biz-id", "tb", "--exclude-connect-option=false"},
       "GET",
       "/api/paas/outside/pc/formField/getFormFieldInfo",
       "excludeConnectOption=false&templateBizId=tb",
       "",
       ok},
      {"template-fields without id",
       {"paas", "template-fields"},
       "",
       "",
       "",
       "",
       "",
       "--template-biz-id is required"},
      {"flow-log by content",
       {"paas", "flow-log", "--content-biz-id", "c1"},
       "GET",
       "/api/paas/outside/pc/processor/flow/log/new",
       "contentBizId=c1",
       "",
       ok},
      {"flow-log by instance",
       {"paas", "flow-log", "--processor-instance-id", "p1"},
       "GET",
       "/api/paas/outside/pc/processor/flow/log",
       "processorInstanceId=p1",
       "",
       ok},
      {"flow-log with both",
       {"paas", "flow-log", "--content-biz-id", "c1", "--processor-instance-id", "p1"},
       "",
       "",
       "",
       "",
       "",
       "--content-biz-id and --processor-instance-id cannot be used together"},
      {"flow-log with neither",
       {"paas", "flow-log"},
       "",
       "",
       "",
       "",
       "",
       "--content-biz-id or --processor-instance-id is required"},
      {"flow-buttons by instance",
       {"paas", "flow-buttons", "--processor-instance-id", "p1", "--form-template-id", "f1",
        "--node-instance-id", "n1"},
       "GET",
       "/api/paas/outside/pc/processor/flow/button",
       "formTemplateId=f1&nodeInstanceId=n1&processorInstanceId=p1",
       "",
       ok},
      {"flow-buttons by content ignores the template",
       {"paas", "flow-buttons", "--content-biz-id", "c1", "--form-template-id", "f1"},
       "GET",
       "/api/paas/outside/pc/processor/flow/button/new",
       "contentBizId=c1",
       "",
       ok},
      {"form-share",
       {"paas", "form-share", "--confirm-write", "--data", R"({"a":1})"},
       "POST",
       "/api/paas/outside/pc/form/admin/outer/share",
       "",
       R"({"a":1})",
       ok},
      {"form-share dry run",
       {"paas", "form-share", "--dry-run", "--data", R"({"a":1})"},
       "",
       "",
       "",
       "",
       R"({"dry_run":true,"shortcut":"form-share","service":"paas","http_method":"POST","path":"/outside/pc/form/admin/outer/share","body":{"a":1}})"
       "\n"},
      {"form-share dry run with invalid json",
       {"paas", "form-share", "--dry-run", "--data", "{x"},
       "",
       "",
       "",
       "",
       "",
       "payload must be valid json: "},
      {"form-share file that is a directory",
       {"paas", "form-share", "--confirm-write", "--file", dir},
       "",
       "",
       "",
       "",
       "",
       dirErr},
      {"form-share without payload",
       {"paas", "form-share", "--confirm-write"},
       "",
       "",
       "",
       "",
       "",
       "--data or --file is required"},
      {"form-share without confirmation",
       {"paas", "form-share", "--data", "{}"},
       "",
       "",
       "",
       "",
       "",
       "form-share requires --confirm-write or --dry-run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"-o", "raw"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Requests from earlier cases stay in the journal, so its size now marks where this case
    // starts.
    std::size_t before = server.Journal().size();
    auto r = RunCLI(args, home.Env());
    auto journal = server.Journal();
    // Compared for failing cases too, where wantOut is empty: an error must leave standard output
    // blank.
    EXPECT_EQ(r.out, c.wantOut);
    if (!c.wantErr.empty()) {
      EXPECT_EQ(r.status, 1);
      // rfind with position 0 can match only at the start, which makes this a prefix test. The
      // JSON error needs it, as its text goes on after the expected part.
      EXPECT_EQ(r.err.rfind("Error: " + c.wantErr, 0), 0u) << r.err;
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
    }
    // Without an expected request the journal must not have grown, and the checks on its last
    // entry are skipped because that entry would belong to an earlier case.
    if (c.wantMethod.empty()) {
      EXPECT_EQ(journal.size(), before);
      continue;
    }
    // Fatal, since back() below would otherwise read a stale entry or an empty journal.
    ASSERT_EQ(journal.size(), before + 1);
    EXPECT_EQ(journal.back().method, c.wantMethod);
    EXPECT_EQ(journal.back().path, c.wantPath);
    EXPECT_EQ(journal.back().query, c.wantQuery);
    EXPECT_EQ(journal.back().body, c.wantBody);
    EXPECT_EQ(journal.back().Header("token"), "tok-123");
  }
}

TEST(Shortcuts, RequireAToken) {
  test::TestServer server;
  // The second argument replaces the token that the home otherwise holds, tok-123 in the test
  // above, with an empty one.
  SignedInHome home(server.BaseURL(), "");
  auto r = RunCLI({"task", "task-detail", "--id", "1"}, home.Env());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Error: token is empty, run `qor-cli auth login` or `qor-cli auth token-import` "
            "first\n");
  EXPECT_TRUE(server.Journal().empty());
}

TEST(Shortcuts, MountedUnderModuleCommands) {
  auto paas = RunCLI({"paas", "--help"});
  for (const char* want : {"  template-fields ", "Create an outer form share link"})
    EXPECT_NE(paas.out.find(want), std::string::npos) << paas.out;
  auto search = RunCLI({"task", "task-search", "--help"});
  EXPECT_NE(search.out.find("--page-size int"), std::string::npos) << search.out;
  // The same default that the "task-search defaults" case finds in the body it sends.
  EXPECT_NE(search.out.find("page size (default 10)"), std::string::npos) << search.out;
}

}  // namespace
}  // namespace qor::cmd
