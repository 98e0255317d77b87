/*
 * Runs the browser approval login against a local test server and checks its results, messages and
 * requests. Flow holds what one login touches: the server, two output streams, an environment and
 * the list of opened pages. A test registers the prepare reply and scripts the poll states before
 * it calls run, because the login sends its requests during that call. The last two tests call the
 * URL rewriting and browser opening helpers directly, with no server.
 */
#include "auth/cli_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

#include "support/TestServer.h"
#include "text/json.h"

namespace qor::auth {
namespace {

using test::TestServer;
using namespace std::chrono_literals;

const char* kPreparePath = "/api/user/outside/auth/session/prepare";
const char* kPollPath = "/api/user/outside/auth/session/poll";

// Answers the polls with the given states in turn (the last one repeats).
void scriptPolls(TestServer& server, std::vector<std::string> states) {
  // The handler is used after this function returns, so it holds the states by copy and the
  // counter through a shared pointer. The counter is atomic, so requests handled on different
  // threads still take distinct turns.
  auto next = std::make_shared<std::atomic<std::size_t>>(0);
  server.On("GET", kPollPath, [states, next](const httplib::Request&, httplib::Response& res) {
    // With three states the polls read indexes 0, 1, 2, 2 and so on. The states must not be empty:
    // size() - 1 would wrap around and index 0 would lie outside the vector.
    std::size_t i = std::min(next->fetch_add(1), states.size() - 1);
    // The state goes into the JSON text unescaped, so it must hold no quote or backslash. The
    // blanks around the token and the user id let a test see that the login trims them.
    std::string body = R"({"status":0,"data":{"requestId":"r1","state":")" + states[i] +
                       R"(","token":" tok-123456789 ","userId":" u1 ","displayName":"",)"
                       R"("tenantId":"t1","tenantName":"Acme","language":"zh"}})";
    res.set_content(body, "application/json");
  });
}

struct Flow {
  TestServer server;
  std::ostringstream out, err;
  std::vector<std::string> opened;
  sys::Environment env;

  qor::Result<Session> run(std::chrono::nanoseconds timeout = 5s, bool open = true) {
    // The "old" given to the client differs from the polled token, so a check of the token header
    // on a later request can tell the two apart.
    client::UserAPI api(client::NewHTTPClient(server.BaseURL() + "/api/user", "old"));
    // Records the URL and reports success, so no real browser starts. The lambda captures this and
    // must not be called once the Flow is gone.
    BrowserOpener opener = [this](const std::string& url) -> qor::Result<void> {
      opened.push_back(url);
      return {};
    };
    return LoginWithCLIAuthSession(client::Background(), &api, server.BaseURL(), open, timeout,
                                   10ms, &out, &err, env, opener);
  }
};

TEST(LoginWithCLIAuthSession, PollsUntilApproved) {
  Flow flow;
  flow.server.Reply("POST", kPreparePath, 200,
                    R"({"status":0,"data":{"requestId":"r1",)"
                    R"("authorizeUrl":"https://auth.example.com/cli/approve?req=r1#x"}})");
  // Neither "pending" nor an empty state ends the polling, while the approval is recognised
  // despite its blanks and capital letter. Three states give the three polls counted below.
  scriptPolls(flow.server, {"pending", "", " Approved "});
  flow.server.Reply("POST", "/api/voice/outside/cli/execLog", 200, R"({"status":0})");

  auto session = flow.run();
  ASSERT_TRUE(session.has_value()) << session.error().message();
  EXPECT_EQ(session->Token, "tok-123456789");
  EXPECT_EQ(session->UserID, "u1");
  EXPECT_EQ(session->TenantName, "Acme");
  EXPECT_EQ(flow.server.Requests("GET", kPollPath).size(), 3u);
  EXPECT_EQ(flow.server.Requests("GET", kPollPath).front().query, "requestId=r1");

  // The page is printed and opened on the service's own host.
  std::string url = flow.server.BaseURL() + "/cli/approve?req=r1#x";
  EXPECT_EQ(flow.out.str(),
            "Open the authorization page below in your browser and approve access for qor-cli.\n" +
                url + "\n");
  EXPECT_EQ(flow.opened, std::vector<std::string>{url});

  // The approval is reported once with the polled token and the build's secret.
  auto reports = flow.server.Requests("POST", "/api/voice/outside/cli/execLog");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Header("token"), "tok-123456789");
  // Only the length is compared, so a secret of another length fails here.
  EXPECT_EQ(reports[0].Header("X-Cli-Secret").size(), 18u);
  auto body = text::ParseJSON(reports[0].body).value().as_object();
  EXPECT_EQ(body["command"], "user approve");
  EXPECT_EQ(body["success"], true);
  EXPECT_EQ(body["exitCode"], 0);
  EXPECT_FALSE(body.contains("ext"));
}

// The authorization page's address comes from the service: printed with its control characters
// as escapes, opened as it is.
TEST(LoginWithCLIAuthSession, PrintedURLShowsControlsAsEscapes) {
  Flow flow;
  flow.server.Reply(
      "POST", kPreparePath, 200,
      R"({"status":0,"data":{"requestId":"r1",)"
      R"("authorizeUrl":"https://auth.example.com/cli/approve?req=\u001b]0;x\u0007\u001b[2J"}})");
  scriptPolls(flow.server, {"approved"});
  flow.server.Reply("POST", "/api/voice/outside/cli/execLog", 200, R"({"status":0})");
  ASSERT_TRUE(flow.run().has_value());
  EXPECT_EQ(flow.out.str().find('\x1b'), std::string::npos) << flow.out.str();
  EXPECT_NE(flow.out.str().find("approve?req=\\x1b]0;x\\a\\x1b[2J\n"), std::string::npos)
      << flow.out.str();
}

TEST(LoginWithCLIAuthSession, FailedSessions) {
  struct Case {
    std::string name;
    std::vector<std::string> states;
    std::string prepare;
    std::chrono::nanoseconds timeout;
    // Compared with the whole message, so letter case counts: the state "Expired" must come back
    // with its capital.
    std::string want;
  };
  const std::string ok = R"({"status":0,"data":{"requestId":"r1","authorizeUrl":"https://a/x"}})";
  std::vector<Case> cases = {
      {"denied", {"pending", "denied"}, ok, 5s, "unexpected cli auth session state: denied"},
      {"expired", {"Expired"}, ok, 5s, "unexpected cli auth session state: Expired"},
      {"deadline",
       {"pending"},
       ok,
       150ms,
       "cli authorization timed out: context deadline exceeded"},
      {"no url",
       {"pending"},
       R"({"status":0,"data":{"requestId":"r1"}})",
       5s,
       "cli auth session authorize url is empty"},
      {"no request id",
       {"pending"},
       R"({"status":0,"data":{"authorizeUrl":"https://a/x"}})",
       5s,
       "cli auth session request id is empty"},
      {"prepare refused",
       {"pending"},
       R"({"status":9,"message":"off"})",
       5s,
       "user api error [9]: off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Flow for each case keeps the replies, the poll counter and the opened pages of one
    // case out of the next.
    Flow flow;
    // The approval tests register a reply for the execLog path; here none is registered and this
    // variable is set instead.
    flow.env.Set("QOR_CLI_EXECLOG_DISABLE", "1");
    flow.server.Reply("POST", kPreparePath, 200, c.prepare);
    scriptPolls(flow.server, c.states);
    auto session = flow.run(c.timeout, false);
    ASSERT_FALSE(session.has_value());
    // A deadline may also end a poll request in flight.
    if (c.name == "deadline" && session.error().message().rfind("request failed", 0) == 0) {
      EXPECT_NE(session.error().message().find("deadline"), std::string::npos);
    } else {
      EXPECT_EQ(session.error().message(), c.want);
    }
    // run was given open as false, so the recording opener must stay unused however the case
    // fails.
    EXPECT_TRUE(flow.opened.empty());
  }
  std::ostringstream sink;
  // The missing API must be what the error names, although the base URL is empty and both
  // durations are zero.
  auto noAPI = LoginWithCLIAuthSession(client::Background(), nullptr, "", false, 0s, 0s, &sink,
                                       &sink, sys::Environment());
  ASSERT_FALSE(noAPI.has_value());
  EXPECT_EQ(noAPI.error().message(), "user api is required");
}

TEST(rewriteCLIAuthAuthorizeURL, TakesSchemeAndHostOfBase) {
  struct Case {
    std::string authorize, base, want;
  };
  // The first case shows that the base gives scheme, host and port but not its path: "/gw" is
  // dropped. An address without a host is trimmed and stays relative, and an empty or unreadable
  // base leaves the address as it was.
  std::vector<Case> cases = {
      {"https://other.example.com/cli/ok?req=1", "http://127.0.0.1:8080/gw",
       "http://127.0.0.1:8080/cli/ok?req=1"},
      {" /cli/ok?req=1 ", "https://api.example.com", "/cli/ok?req=1"},
      {"https://a.example.com/x", "", "https://a.example.com/x"},
      {"https://a.example.com/x", "not a url", "https://a.example.com/x"},
      {"", "https://api.example.com", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.authorize);
    EXPECT_EQ(rewriteCLIAuthAuthorizeURL(c.authorize, c.base), c.want);
  }
}

TEST(openIfNeeded, WarnsOnlyOnFailure) {
  std::ostringstream warnings;
  int calls = 0;
  BrowserOpener failing = [&](const std::string&) -> qor::Result<void> {
    ++calls;
    return Fail("no display");
  };
  openIfNeeded("https://x", false, &warnings, failing);
  EXPECT_EQ(calls, 0);
  openIfNeeded("https://x", true, &warnings, failing);
  // The whole text is compared after two calls, so it also shows that the first one, with opening
  // switched off, wrote nothing.
  EXPECT_EQ(warnings.str(), "failed to open browser automatically: no display\n");
  // Without a stream the failure goes unreported, but the opener is still called, which brings the
  // count to 2.
  openIfNeeded("https://x", true, nullptr, failing);
  EXPECT_EQ(calls, 2);
  // The platform opener hands over web URLs only.
  auto local = openBrowser("file:///etc/passwd");
  ASSERT_FALSE(local.has_value());
  // The exact message shows that the URL's scheme caused the refusal, not a failed attempt to
  // start a browser.
  EXPECT_EQ(local.error().message(), "refusing to open non-http(s) url");
}

}  // namespace
}  // namespace qor::auth
