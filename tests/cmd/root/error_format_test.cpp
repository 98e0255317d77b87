// --error-format json and QOR_CLI_ERROR_FORMAT: the one error of a failed run as one line of
// JSON on standard error, with what the error chain knows; the "Error:" line otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::root {
namespace {

using qor::testing::JoinArgs;
using qor::testing::RunCLI;
using qor::testing::SignedInHome;

constexpr const char* kSearch = "/api/elasticsearch/outside/es/task/search";

// Compares the whole of standard error, final newline included. The record's keys are in
// alphabetical order, and a key the error has no value for is left out: the plain 500 has no code,
// hint or service_message.
TEST(ErrorFormat, JSONLineOnStandardError) {
  test::TestServer server;
  // A JSON body feeds the record twice: its code and message become fields of their own, and the
  // raw body is quoted inside "message".
  server.Reply("GET", "/expired", 401, R"({"code":10401,"message":"token expired"})");
  // An escape and a bell character inside plain text. The body is not JSON, so no service_message
  // is expected.
  server.Reply("GET", "/denied", 403, "forbidden\x1b]0;x\x07");
  server.Reply("GET", "/boom", 500, "boom");
  // HTTP succeeds and only the envelope reports failure, so the record names the service and code
  // 4031 but has no http_status, and the exit status is 1.
  server.Reply("POST", kSearch, 200, R"({"success":false,"code":4031,"message":"no access"})");
  SignedInHome home(server.BaseURL());

  struct Case {
    std::vector<std::string> args;
    // Variables set on top of those of the signed-in home.
    std::vector<std::pair<std::string, std::string>> env;
    int wantStatus;
    std::string wantErr;
  };
  // Shared by the 401 and 403 cases, which also exit with 41. The case with QOR_CLI_TOKEN spells
  // out a different hint, since signing in again would not help while that variable is set.
  const std::string hint = R"("hint":"sign in again with `qor-cli auth login`")";
  // The flag works before or after the command's words, with a space or an equals sign, and in
  // capitals. An unknown format is treated differently by source: yaml in the variable falls back
  // to the text line, while xml in the flag is an error that takes the place of the http 500.
  std::vector<Case> cases = {
      {{"--error-format", "json", "api", "call", "--service", "task", "--path", "/expired"},
       {},
       41,
       R"({"code":10401,"exit_status":41,)" + hint +
           R"(,"http_status":401,"message":"http 401: {\"code\":10401,\"message\":\"token )"
           R"(expired\"}","service_message":"token expired"})"
           "\n"},
      // Control characters of the service's text are escaped by the JSON encoding.
      {{"api", "call", "--service", "task", "--path", "/denied", "--error-format=json"},
       {},
       41,
       R"({"exit_status":41,)" + hint +
           R"(,"http_status":403,"message":"http 403: forbidden\u001b]0;x\u0007"})"
           "\n"},
      {{"api", "call", "--service", "task", "--path", "/boom"},
       {{"QOR_CLI_ERROR_FORMAT", "json"}},
       1,
       R"({"exit_status":1,"http_status":500,"message":"http 500: boom"})"
       "\n"},
      {{"task", "search", "--error-format", "JSON"},
       {},
       1,
       R"({"code":4031,"exit_status":1,"message":"task api error [4031]: no access",)"
       R"("service":"task","service_message":"no access"})"
       "\n"},
      // A token from the environment that the service refuses: the hint says so.
      {{"api", "call", "--service", "task", "--path", "/expired"},
       {{"QOR_CLI_ERROR_FORMAT", "json"}, {"QOR_CLI_TOKEN", "env-tok"}},
       41,
       R"({"code":10401,"exit_status":41,"hint":"the service refused the token of )"
       R"(QOR_CLI_TOKEN: set a valid one, or unset it and sign in again with `qor-cli auth )"
       R"(login`","http_status":401,"message":"http 401: {\"code\":10401,\"message\":\"token )"
       R"(expired\"}","service_message":"token expired"})"
       "\n"},
      // Errors of the arguments themselves, before any command runs.
      {{"--error-format", "json", "task", "search", "--nosuch"},
       {},
       1,
       R"({"exit_status":1,"message":"unknown flag: --nosuch"})"
       "\n"},
      {{"task", "search", "--nosuch", "--error-format", "json"},
       {},
       1,
       R"({"exit_status":1,"message":"unknown flag: --nosuch"})"
       "\n"},
      // The flag wins over the variable; the default is the line people read.
      {{"--error-format", "text", "api", "call", "--service", "task", "--path", "/boom"},
       {{"QOR_CLI_ERROR_FORMAT", "json"}},
       1,
       "Error: http 500: boom\n"},
      {{"api", "call", "--service", "task", "--path", "/boom"}, {}, 1, "Error: http 500: boom\n"},
      {{"api", "call", "--service", "task", "--path", "/boom"},
       {{"QOR_CLI_ERROR_FORMAT", "yaml"}},
       1,
       "Error: http 500: boom\n"},
      {{"--error-format", "xml", "api", "call", "--service", "task", "--path", "/boom"},
       {},
       1,
       "Error: invalid --error-format \"xml\": use text or json\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    // Copied anew for each case, so that a variable such as QOR_CLI_TOKEN does not carry over into
    // the next one.
    sys::Environment env = home.Env();
    for (const auto& [k, v] : c.env)
      env.Set(k, v);
    auto r = RunCLI(c.args, env);
    EXPECT_EQ(r.status, c.wantStatus);
    EXPECT_EQ(r.err, c.wantErr);
    // Even with JSON errors asked for, nothing of the failure goes to standard output, where a
    // script would take it for the answer.
    EXPECT_EQ(r.out, "");
  }
}

// With the JSON format on, a run that succeeds must leave standard error empty, so a caller can
// treat text there as a failure. The raw answer gains only a final newline.
TEST(ErrorFormat, SuccessWritesNoRecord) {
  test::TestServer server;
  server.Reply("GET", "/ok", 200, R"({"a":1})");
  SignedInHome home(server.BaseURL());
  auto r = RunCLI(
      {"--error-format", "json", "-o", "raw", "api", "call", "--service", "task", "--path", "/ok"},
      home.Env());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\"a\":1}\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace qor::cmd::root
