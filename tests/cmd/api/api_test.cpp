/*
 * Runs the `api call` command against a local test server and checks both what reaches the service
 * and what the user sees. Each test registers replies by method and path, builds a signed-in home
 * on the server's address and passes that home's environment to RunCLI. The server's journal shows
 * whether a request went out and in what form; the exit status, output and error text show how the
 * answer or refusal was reported.
 */
#include <gtest/gtest.h>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::api {
namespace {

using qor::testing::RunCLI;
using qor::testing::SignedInHome;

TEST(APICall, SendsOrRefuses) {
  test::TestServer server;
  // The id is 2^53 + 1, the first whole number a double cannot hold: a detour through double would
  // print 9007199254740992. "total" stands before "id" so that the sorted output differs from the
  // order received.
  const std::string answer = R"({"success":true,"result":{"total":1,"id":9007199254740993}})";
  server.Reply("POST", "/api/elasticsearch/outside/es/task/search", 200, answer);
  server.Reply("POST", "/x", 200, answer);
  server.Reply("GET", "/api/paas/outside/y", 200, answer);
  server.Reply("GET", "/x", 200, answer);
  // These two replies are registered under the escaped spelling, which is also the path the
  // journal is expected to show for an id of ".." or ".".
  server.Reply("GET", "/partV2/category/stock/%2E%2E", 200, answer);
  server.Reply("GET", "/partV2/category/stock/%2E", 200, answer);
  SignedInHome home(server.BaseURL());
  qor::testing::ScratchDir files;
  files.write("sub/keep", "");
  files.write("form.txt", "a=1&b=2");
  // Writing sub/keep makes "sub" a directory, so the path exists and the expected failure comes
  // from reading it, unlike the missing file, whose message says "open".
  const std::string dir = (files.path() / "sub").string();
  const std::string notJSON = (files.path() / "form.txt").string();
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string wantMethod;  // empty: nothing is sent
    std::string wantPath;
    std::string wantQuery;
    std::string wantBody;
    std::string wantErr;
  };
  // Fields left off the end of a case are empty strings. Query pairs are sorted by key while the
  // values of one key keep their order: "a=1,b=2" followed by "a=3" gives a=1&a=3&b=2. " PAAS "
  // shows that a service name is trimmed and matched without regard to case, and that its base
  // path goes in front: /outside/y becomes /api/paas/outside/y. With neither service nor path
  // given, the service is the one reported.
  std::vector<Case> cases = {
      {"POST with body",
       {"--service", "task", "--method", "POST", "--path",
        "/api/elasticsearch/outside/es/task/search", "--data", "{}"},
       "POST",
       "/api/elasticsearch/outside/es/task/search",
       "",
       "{}"},
      {"GET by default, query pairs, service base path",
       {"--service", " PAAS ", "--path", "/outside/y", "--query", "a=1,b=2", "--query", "a=3"},
       "GET",
       "/api/paas/outside/y",
       "a=1&a=3&b=2",
       ""},
      {"DELETE with --yes goes out as POST",
       {"--service", "task", "--method", "delete", "--path", "/x", "--yes", "--data", "[1]"},
       "POST",
       "/x",
       "",
       "[1]"},
      {"DELETE without --yes",
       {"--service", "task", "--method", " delete ", "--path", "/x"},
       "",
       "",
       "",
       "",
       "DELETE requests require --yes"},
      {"no service, no path", {}, "", "", "", "", "service is required"},
      {"no path", {"--service", "task"}, "", "", "", "", "path is required"},
      {"unknown service",
       {"--service", "order", "--path", "/x"},
       "",
       "",
       "",
       "",
       "unsupported service \"order\""},
      {"unknown method",
       {"--service", "task", "--method", "TRACE", "--path", "/x"},
       "",
       "",
       "",
       "",
       "unsupported http method \"TRACE\""},
      {"missing path parameter",
       {"--service", "task", "--path", "/t/{id}"},
       "",
       "",
       "",
       "",
       "id is required"},
      {"body file missing",
       {"--service", "task", "--path", "/x", "--file", "/nonexistent/b"},
       "",
       "",
       "",
       "",
       "read body file: open /nonexistent/b: no such file or directory"},
      {"body file that is a directory",
       {"--service", "task", "--method", "POST", "--path", "/x", "--file", dir},
       "",
       "",
       "",
       "",
       "read body file: read " + dir + ": is a directory"},
      {"body file that is not json",
       {"--service", "task", "--method", "POST", "--path", "/x", "--file", notJSON},
       "",
       "",
       "",
       "",
       "read body file: " + notJSON + ": invalid JSON: syntax error"},
      {"a path parameter of dots stays one segment",
       {"--service", "task", "--path", "/partV2/category/stock/{id}", "--query", "id=.."},
       "GET",
       "/partV2/category/stock/%2E%2E",
       "",
       ""},
      {"a path parameter of one dot stays one segment",
       {"--service", "task", "--path", "/partV2/category/stock/{id}", "--query", "id=."},
       "GET",
       "/partV2/category/stock/%2E",
       "",
       ""},
      {"dot segments in the path",
       {"--service", "task", "--path", "/../../x"},
       "",
       "",
       "",
       "",
       R"(path "/../../x" must not contain "." or ".." segments)"},
      {"escaped dot segments in the path",
       {"--service", "task", "--path", "/api/%2e%2E/x"},
       "",
       "",
       "",
       "",
       R"(path "/api/%2e%2E/x" must not contain "." or ".." segments)"},
      {"a path with its own query",
       {"--service", "task", "--path", "/x?a=1&b=.."},
       "GET",
       "/x",
       "a=1&b=..",
       ""},
      {"a path with its own query and --query",
       {"--service", "task", "--path", "/x?a=1", "--query", "b=2"},
       "",
       "",
       "",
       "",
       R"(path "/x?a=1" has a query of its own and cannot be combined with --query)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"-o", "raw", "api", "call"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The server serves the whole table and its journal keeps growing, so each case is measured
    // against the count taken just before its run.
    std::size_t before = server.Journal().size();
    auto r = RunCLI(args, home.Env());
    auto journal = server.Journal();
    // A refused call must leave the journal unchanged and print exactly one error line, with
    // nothing on standard output that a script could take for an answer.
    if (c.wantMethod.empty()) {
      EXPECT_EQ(journal.size(), before);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "Error: " + c.wantErr + "\n");
      EXPECT_EQ(r.out, "");
      continue;
    }
    // This has to be an ASSERT: without a new entry, back() would describe an earlier case's
    // request, or be undefined on an empty journal.
    ASSERT_EQ(journal.size(), before + 1) << r.err;
    EXPECT_EQ(journal.back().method, c.wantMethod);
    EXPECT_EQ(journal.back().path, c.wantPath);
    EXPECT_EQ(journal.back().query, c.wantQuery);
    EXPECT_EQ(journal.back().body, c.wantBody);
    // No case passes a token, so this one can only come from the signed-in setting.
    EXPECT_EQ(journal.back().Header("token"), "tok-123");
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the "result" member is printed, without the "success" envelope around it, with its keys
    // sorted and the id's digits intact.
    EXPECT_EQ(r.out, R"({"id":9007199254740993,"total":1})"
                     "\n");
  }
}

// Numbers past 64 bits and beyond doubles come out as the service wrote them, and C1 control
// characters as escapes, in every output format; the answer is read as it arrives.
TEST(APICall, PrintsNumbersAndControlsSafely) {
  test::TestServer server;
  // The id is 2^64 + 1, one past what wraps to zero in 64 bits, and 1e400 lies above the largest
  // double, about 1.8e308. The bytes C2 9B are U+009B in UTF-8. The literal is split after \x9B
  // because a hex escape takes every hex digit that follows, and the 2 of "2J" would be read as
  // part of it.
  server.Reply("GET", "/x", 200,
               "{\"success\":true,\"result\":{\"id\":18446744073709551617,\"v\":1e400,"
               "\"t\":\"a\xC2\x9B"
               "2J\"}}");
  SignedInHome home(server.BaseURL());
  struct Case {
    std::string format, want;
  };
  std::vector<Case> cases = {
      {"raw", "{\"id\":18446744073709551617,\"t\":\"a\\u009b2J\",\"v\":1e400}\n"},
      {"json", "{\n  \"id\": 18446744073709551617,\n  \"t\": \"a\\u009b2J\",\n  \"v\": 1e400\n}\n"},
      {"yaml", "id: 18446744073709551617\nt: \"a\\x9B2J\"\nv: 1e400\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    auto r =
        RunCLI({"-o", c.format, "api", "call", "--service", "task", "--path", "/x"}, home.Env());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.want);
  }
  // Tables are checked by substring, so the test does not depend on borders and column widths. The
  // id has 20 digits, which gives 19 after the point in the exponent form, none of them dropped.
  auto table =
      RunCLI({"-o", "table", "api", "call", "--service", "task", "--path", "/x"}, home.Env());
  // A table cell shows the exact value in the cell's number form.
  EXPECT_NE(table.out.find("| id  | 1.8446744073709551617e+19 |"), std::string::npos) << table.out;
  // The expected text stops before the closing bar, since this value is shorter than the id and
  // padding follows it.
  EXPECT_NE(table.out.find("| v   | 1e+400"), std::string::npos) << table.out;
}

// A string cut inside a surrogate pair: the unpaired half reads as U+FFFD in every output
// format, and the rest of the answer as it came.
TEST(APICall, LoneSurrogateReadsAsReplacementCharacter) {
  test::TestServer server;
  // "p" holds a complete pair, U+1F600, as the control. In "t" the same high half is followed by
  // U+4E2D, an ordinary character that must survive instead of being swallowed as the missing low
  // half.
  server.Reply("GET", "/x", 200,
               R"({"success":true,"result":[{"id":9007199254740993,"p":"\ud83d\ude00",)"
               R"("t":"\ud83d\u4e2d"}]})");
  SignedInHome home(server.BaseURL());
  const std::string bad = "\xEF\xBF\xBD\xE4\xB8\xAD";  // U+FFFD 中
  const std::string pair = "\xF0\x9F\x98\x80";
  struct Case {
    std::vector<std::string> args;
    std::string want;  // the whole output, or a part of it for tables
  };
  // The YAML writer escapes U+1F600 but leaves U+FFFD and 中 as they are, and CSV ends its lines
  // with CRLF. The --jq cases show that filters, joining strings included, work on the text after
  // replacement.
  std::vector<Case> cases = {
      {{"-o", "raw"}, R"([{"id":9007199254740993,"p":")" + pair + R"(","t":")" + bad + "\"}]\n"},
      {{"-o", "json"},
       "[\n  {\n    \"id\": 9007199254740993,\n    \"p\": \"" + pair + "\",\n    \"t\": \"" + bad +
           "\"\n  }\n]\n"},
      {{"-o", "yaml"}, "- id: 9007199254740993\n  p: \"\\U0001F600\"\n  t: " + bad + "\n"},
      {{"-o", "csv"}, "id,p,t\r\n9007199254740993," + pair + "," + bad + "\r\n"},
      {{"--jq", ".[0].t"}, bad + "\n"},
      {{"--jq", ".[0] | .t + .p"}, bad + pair + "\n"},
      {{"-o", "table"}, "| " + bad + " |"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = c.args;
    for (std::string w : {"api", "call", "--service", "task", "--path", "/x"})
      args.push_back(w);
    auto r = RunCLI(args, home.Env());
    ASSERT_EQ(r.status, 0) << r.err;
    if (c.args.front() == "-o" && c.args.back() == "table") {
      EXPECT_NE(r.out.find(c.want), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out, c.want);
    }
  }
}

// An HTTP 401 ends the run with status 41, where the refusals in the first test give 1, and the
// service's body is quoted unchanged after the status code.
TEST(APICall, StatusErrorsGiveExitStatus41) {
  test::TestServer server;
  server.Reply("GET", "/x", 401, R"({"message":"expired"})");
  SignedInHome home(server.BaseURL());
  auto r = RunCLI({"api", "call", "--service", "task", "--path", "/x"}, home.Env());
  EXPECT_EQ(r.status, 41);
  EXPECT_EQ(r.err, "Error: http 401: {\"message\":\"expired\"}\n");
}

}  // namespace
}  // namespace qor::cmd::api
