/*
 * Runs LogCLIApproved against a local test server and looks at what arrived. One test covers when
 * a report is sent and what it holds; the other covers a service that does not answer.
 */
#include "execlog/approved.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/TestServer.h"
#include "text/json.h"

namespace qor::execlog {
namespace {

using test::TestServer;

TEST(LogCLIApproved, SwitchAndRecord) {
  struct Case {
    std::string disable;
    std::string token;
    bool wantReport;
  };
  // The switch is trimmed and compared without case, so " FALSE " still reports, while "yes" turns
  // reporting off. A token of blanks counts as none.
  std::vector<Case> cases = {
      {"", "tok", true},   {"0", "tok", true},    {" FALSE ", "tok", true},
      {"1", "tok", false}, {"yes", "tok", false}, {"", "  ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disable + "/" + c.token);
    TestServer server;
    server.Reply("POST", "/gw/api/voice/outside/cli/execLog", 200, R"({"status":0})");
    sys::Environment env({{"QOR_CLI_EXECLOG_DISABLE", c.disable}});
    // The spaces and trailing slash around the base URL must not reach the request path, which
    // keeps the "/gw" prefix.
    LogCLIApproved(env, fmt::format(" {}/gw/ ", server.BaseURL()), c.token);
    auto reports = server.Journal();
    ASSERT_EQ(reports.size(), c.wantReport ? 1u : 0u);
    if (!c.wantReport) continue;
    EXPECT_EQ(reports[0].path, "/gw/api/voice/outside/cli/execLog");
    EXPECT_EQ(reports[0].Header("token"), "tok");
    EXPECT_EQ(reports[0].Header("X-Cli-Secret").size(), 18u);
    auto body = text::ParseJSON(reports[0].body).value();
    std::string keys;
    for (const auto& kv : body.as_object())
      keys += std::string(kv.key()) + ",";
    // The keys are joined in the order sent, so a reordered or additional key fails too.
    EXPECT_EQ(keys, "command,success,exitCode,durationMs,cliVersion,platform,timestamp,");
  }
}

TEST(LogCLIApproved, SlowServiceIsNotAwaited) {
  TestServer server;
  server.Hold("POST", "/api/voice/outside/cli/execLog");
  LogCLIApproved(sys::Environment(), server.BaseURL(), "tok");
  // The report went out, and the service still held it when the call returned.
  auto reports = server.WaitForRequests("POST", "/api/voice/outside/cli/execLog", 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].answered);
  server.Release();
}

}  // namespace
}  // namespace qor::execlog
