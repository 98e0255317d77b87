/*
 * Runs the account client against local HTTP servers and checks both sides of each call: the
 * query, header or body that was sent, and the record or error decoded from the answer. Most tests
 * script an answer for a method and path, make the call, then read the server's journal, whose
 * last entry is the request just made. Answers share an envelope with a status, a message and
 * data, and much of the checking concerns what happens when one of these is odd or absent. Two
 * tests guard secrets, in the text of transport errors and across redirects.
 */
#include "client/user_api.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "errors/payloads.h"
#include "support/TestServer.h"
#include "support/closed_port.h"
#include "text/json.h"

namespace qor::client {
namespace {

using test::TestServer;

// The base URL already ends in /api/user, so the client's own paths start at /outside while the
// servers' routes are written in full. "tok" is the value later expected in the token header.
UserAPI apiFor(const TestServer& server) {
  return UserAPI(NewHTTPClient(server.BaseURL() + "/api/user", "tok"));
}

TEST(UserAPI, TypedOperationsSendAndDecode) {
  TestServer server;
  server.Reply("GET", "/api/user/outside/exclusive/config/orgCode", 200,
               R"({"status":0,"success":true,"data":{"domain":"d.example","tenantId":"t1",)"
               R"("openSso":true,"authorizeUrl":"https://idp/a","international":true}})");
  // 9007199254740993 is 2^53 + 1, which a double cannot hold: decoding through one would give
  // 9007199254740992 and fail the check below.
  server.Reply("POST", "/api/user/outside/auth/session/prepare", 200,
               R"({"status":0,"data":{"requestId":"r1","authorizeUrl":"https://x/a",)"
               R"("expiresIn":9007199254740993,"interval":3}})");
  server.Reply("GET", "/api/user/outside/auth/session/poll", 200,
               R"({"status":0,"data":{"requestId":"r1","state":"approved","token":"T",)"
               R"("userId":"u","displayName":"D","tenantId":"t","tenantName":"N",)"
               R"("language":"zh","qorVersion":"v","qorEnv":"e","expiresIn":5}})");
  // The second tenant has only a name, so decoding must accept entries whose other keys are
  // absent.
  server.Reply("GET", "/api/user/outside/multi/is", 200,
               R"({"status":0,"data":{"tenantList":[{"logoUrl":"l","tenantName":"A",)"
               R"("tempCode":"c1","currentLoginTenant":true},{"tenantName":"B"}],)"
               R"("tempToken":"tt","isMulti":true}})");
  UserAPI api = apiFor(server);

  auto account = api.GetExclusiveAccountByOrgCode(Background(), "org 1");
  ASSERT_TRUE(account.has_value()) << account.error().message();
  EXPECT_EQ(account->TenantID, "t1");
  EXPECT_TRUE(account->OpenSSO);
  EXPECT_TRUE(account->International);
  EXPECT_EQ(account->AuthorizeURL, "https://idp/a");
  // The space in "org 1" is sent as "+", the form encoding. back() is the latest request, so
  // journal checks must stay ahead of the next API call.
  EXPECT_EQ(server.Journal().back().query, "orgCode=org+1");
  EXPECT_EQ(server.Journal().back().Header("token"), "tok");

  auto prepared = api.PrepareCLIAuthSession(Background());
  ASSERT_TRUE(prepared.has_value()) << prepared.error().message();
  EXPECT_EQ(prepared->ExpiresIn, 9007199254740993);  // exact beyond 2^53
  EXPECT_EQ(prepared->Interval, 3);
  // The call has no parameters, yet its POST carries an empty JSON object rather than an empty
  // body.
  EXPECT_EQ(server.Journal().back().body, "{}");

  auto poll = api.PollCLIAuthSession(Background(), "r1");
  ASSERT_TRUE(poll.has_value()) << poll.error().message();
  EXPECT_EQ(server.Journal().back().query, "requestId=r1");
  EXPECT_EQ(poll->State, "approved");
  EXPECT_EQ(poll->DisplayName, "D");
  EXPECT_EQ(poll->QorEnv, "e");

  auto info = api.GetSwitchTenantInfo(Background());
  ASSERT_TRUE(info.has_value()) << info.error().message();
  ASSERT_EQ(info->TenantList.size(), 2u);
  EXPECT_TRUE(info->TenantList[0].CurrentLoginTenant);
  EXPECT_EQ(info->TenantList[1].TenantName, "B");
  EXPECT_EQ(info->TempToken, "tt");
  // Encoding the decoded tenant gives back the keys of the answer in the same order, so a lost or
  // renamed field shows here.
  EXPECT_EQ(text::EncodeJSON(info->TenantList[0].ToJSON(), {0}).value(),
            R"({"logoUrl":"l","tenantName":"A","tempCode":"c1","currentLoginTenant":true})");
}

// One operation, the session prepare call, stands for the shared envelope handling. Errors
// reported by the service carry an APIError with the code; HTTP, decoding and empty payload errors
// carry none.
TEST(UserAPI, EnvelopeFailures) {
  TestServer server;
  const std::string base = "/api/user/outside";
  UserAPI api = apiFor(server);
  struct Case {
    std::string name;
    std::string answer;
    int status = 200;
    std::string want;
    // 0 means that no APIError may be found in the error's causes.
    long long apiCode = 0;
  };
  // Status 2014 is a plain error for this call, whereas doLogin turns it into a tenant selection.
  // The message " bad " keeps its spaces, which explains the double space in the expected text. On
  // HTTP 401 the body is quoted whole instead of having its message picked out. Decoding errors
  // name the field by its dotted path, or "(root)" for the answer itself.
  std::vector<Case> cases = {
      {"tenant choice is an error here", R"({"status":2014,"message":"choose","data":{}})", 200,
       "user api error [2014]: choose", 2014},
      {"status error", R"({"status":7,"message":" bad "})", 200, "user api error [7]:  bad ", 7},
      {"empty body", "", 200, "user api returned empty cli auth prepare payload"},
      {"null data", R"({"status":0,"data":null})", 200,
       "user api returned empty cli auth prepare payload"},
      {"http status", R"({"message":"no"})", 401, R"(http 401: {"message":"no"})"},
      {"wrong type", R"({"status":0,"data":{"requestId":5}})", 200,
       "decode response: cannot use number as string for \"data.requestId\""},
      {"fraction", R"({"status":0,"data":{"expiresIn":1.5}})", 200,
       "decode response: cannot use number 1.5 as integer for \"data.expiresIn\""},
      {"not an object", "[1]", 200, "decode response: cannot use array as object for \"(root)\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same route is scripted anew for each case, which relies on the latest answer replacing
    // the one before.
    server.Reply("POST", base + "/auth/session/prepare", c.status, c.answer);
    auto got = api.PrepareCLIAuthSession(Background());
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().message(), c.want);
    const auto* apiErr = FindCause<APIError>(got.error());
    EXPECT_EQ(apiErr != nullptr ? apiErr->code : 0, c.apiCode);
    if (apiErr != nullptr) {
      EXPECT_EQ(apiErr->service, "user");
    }
  }
}

// An answer with status 0 that lacks "valid", or lacks data altogether, means an invalid token and
// not an error. Only a nonzero status makes the call itself fail.
TEST(UserAPI, CheckToken) {
  TestServer server;
  UserAPI api = apiFor(server);
  struct Case {
    std::string answer;
    bool want = false;
    std::string wantError{};
  };
  std::vector<Case> cases = {
      {R"({"status":0,"data":{"valid":true}})", true},
      {R"({"status":0,"data":{"valid":false}})", false},
      {R"({"status":0,"data":{}})", false},
      {R"({"status":0})", false},
      {R"({"status":401,"message":"expired"})", false, "user api error [401]: expired"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    server.Reply("GET", "/api/user/outside/checkToken", 200, c.answer);
    auto got = api.CheckToken(Background(), "the token");
    if (!c.wantError.empty()) {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().message(), c.wantError);
      // The checks below dereference the result, which is undefined for one that holds an error.
      continue;
    }
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(*got, c.want);
    EXPECT_EQ(server.Journal().back().query, "token=the+token");
  }
}

// Every secret the account client puts in a query stays out of its transport errors.
TEST(UserAPI, TransportErrorsMaskSecretQueryValues) {
  // Nothing listens on this port, so each call fails while connecting and its error has to quote
  // the URL.
  test::ClosedPort closed;
  const std::string base = "http://" + closed.HostPort() + "/api/user";
  UserAPI api(NewHTTPClient(base, "tok"));
  // Generic because the calls return different result types. An unexpected success yields "no
  // error", which then fails the check on the message's start.
  auto failure = [](const auto& result) {
    return result ? std::string("no error") : result.error().message();
  };
  struct Case {
    std::string name;
    // Held as a function so that the request runs inside the loop, under the trace of its case.
    std::function<std::string()> call;  // the error's message
    std::string wantURL;
  };
  std::vector<Case> cases = {
      {"token check", [&] { return failure(api.CheckToken(Background(), "the-secret")); },
       base + "/outside/checkToken?token=***"},
      {"session poll", [&] { return failure(api.PollCLIAuthSession(Background(), "the-secret")); },
       base + "/outside/auth/session/poll?requestId=***"},
      // Not a secret: shown as it is.
      {"org code", [&] { return failure(api.GetExclusiveAccountByOrgCode(Background(), "acme")); },
       base + "/outside/exclusive/config/orgCode?orgCode=acme"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string msg = c.call();
    EXPECT_TRUE(msg.starts_with("request failed: GET \"" + c.wantURL + "\": ")) << msg;
    // Searches the whole message, so the secret may not turn up in the transport's reason after
    // the URL either.
    EXPECT_EQ(msg.find("the-secret"), std::string::npos) << msg;
  }
}

// A login ends in one of three ways: a success record, a tenant selection for status 2014, or an
// error. Exactly one of Success and TenantSelect is set when there is no error.
TEST(UserAPI, DoLogin) {
  TestServer server;
  UserAPI api = apiFor(server);
  const std::string path = "/api/user/outside/sso/oauth2/login_new";
  struct Case {
    std::string name;
    std::string answer;
    std::string wantToken{};
    // Also selects the expected outcome: 0 stands for a success record, more than 0 for a tenant
    // selection.
    std::size_t wantTenants = 0;
    std::string wantError{};
  };
  // Null and absent data differ here: null gives a success with an empty token, while a missing
  // key is a decoding error. CheckToken accepts the missing key.
  std::vector<Case> cases = {
      {"success", R"({"status":0,"data":{"token":"T1","userId":"u","language":"en"}})", "T1"},
      {"null data is an empty success", R"({"status":0,"data":null})", ""},
      {"select tenant",
       R"({"status":2014,"data":{"tenantList":[{"tenantName":"A"},{"tenantName":"B"}],)"
       R"("tempToken":"k"}})",
       "", 2},
      {"absent data", R"({"status":0})", "", 0,
       "decode login success payload: unexpected end of JSON input"},
      {"bad tenant data", R"({"status":2014,"data":{"tenantList":3}})", "", 0,
       "decode tenant selection payload: cannot use number as array for \"data.tenantList\""},
      {"other status", R"({"status":500,"message":"wrong code"})", "", 0,
       "user api error [500]: wrong code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Reply("POST", path, 200, c.answer);
    auto got = api.doLogin(Background(), kSSOLoginPath, SSOLoginRequest{"t1", "c1", "", ""});
    if (!c.wantError.empty()) {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().message(), c.wantError);
      continue;
    }
    ASSERT_TRUE(got.has_value()) << got.error().message();
    // The raw envelope comes with both outcomes, so a caller can still read the status, 2014 for a
    // tenant selection.
    ASSERT_NE(got->Raw, nullptr);
    EXPECT_EQ(got->Success != nullptr, c.wantTenants == 0);
    EXPECT_EQ(got->TenantSelect != nullptr, c.wantTenants > 0);
    if (got->Success) {
      EXPECT_EQ(got->Success->Token, c.wantToken);
    }
    if (got->TenantSelect) {
      EXPECT_EQ(got->TenantSelect->TenantList.size(), c.wantTenants);
      EXPECT_EQ(got->TenantSelect->TempToken, "k");
      EXPECT_EQ(got->Raw->Status, 2014);
    }
    // The two empty strings of the request, its ua and deviceId, are left out of the body.
    EXPECT_EQ(server.Journal().back().body, R"({"tenantId":"t1","code":"c1"})");
  }
}

TEST(UserAPI, RequestRecordsOmitEmptyOptionalKeys) {
  auto json = [](const boost::json::value& v) { return text::EncodeJSON(v, {0}).value(); };
  EXPECT_EQ(json(SSOLoginRequest{"t", "c", "", ""}.ToJSON()), R"({"tenantId":"t","code":"c"})");
  EXPECT_EQ(json(SSOLoginRequest{"t", "c", "ua", "dev"}.ToJSON()),
            R"({"tenantId":"t","code":"c","ua":"ua","deviceId":"dev"})");
  // Not every empty field is dropped: tempCode and tempCodeKey are sent even when empty.
  EXPECT_EQ(json(MultiLoginRequest{"", ""}.ToJSON()), R"({"tempCode":"","tempCodeKey":""})");
  EXPECT_EQ(json(SwitchTenantRequest{"c", "k", "p"}.ToJSON()),
            R"({"tempCode":"c","tempCodeKey":"k","password":"p"})");
}

// A redirect to another origin ends every account call there: the password of a tenant switch,
// the code of an SSO sign-in and the token in the query of a check never reach the other port.
// Within the origin the same redirects (307 for the POSTs, 302 for the GET) are followed.
TEST(UserAPI, SecretsStayWithTheOriginOnRedirects) {
  TestServer home;
  // Differs from home only in its port, which is enough to make it another origin.
  TestServer other;
  // Atomic because the test thread sets it while the servers' handlers read it on their own
  // threads.
  std::atomic<bool> across = false;
  for (const char* path :
       {"/api/user/outside/multi/switch_new", "/api/user/outside/sso/oauth2/login_new",
        "/api/user/outside/checkToken"}) {
    for (const char* method : {"GET", "POST"}) {
      home.On(method, path, [&](const httplib::Request& req, httplib::Response& res) {
        // Without the prefix the target is a bare path, such as
        // /api/user/outside/checkToken/moved, which the client resolves against the same origin.
        std::string target = (across ? other.BaseURL() : "") + req.path + "/moved";
        if (req.has_param("token")) target += "?token=" + req.get_param_value("token");
        // A 307 obliges the client to repeat the method and body. That matters because the moved
        // login routes are scripted for POST only.
        res.status = req.method == "GET" ? 302 : 307;
        res.set_header("Location", target);
      });
    }
  }
  const std::string ok = R"({"status":0,"data":{"token":"T"}})";
  home.Reply("POST", "/api/user/outside/multi/switch_new/moved", 200, ok);
  home.Reply("POST", "/api/user/outside/sso/oauth2/login_new/moved", 200, ok);
  home.Reply("GET", "/api/user/outside/checkToken/moved", 200,
             R"({"status":0,"data":{"valid":true}})");

  const std::string refused = "redirect to another origin \"" + other.BaseURL() + "\" not followed";
  for (bool a : {false, true}) {
    SCOPED_TRACE(a ? "to another port" : "within the origin");
    across = a;
    UserAPI api = apiFor(home);
    std::vector<std::pair<std::string, Result<void>>> results;
    // Reduces the different result types to success or error, so that one loop can check all three
    // calls.
    auto note = [&](std::string name, const auto& r) {
      results.emplace_back(name, r ? Result<void>{} : Result<void>(std::unexpected(r.error())));
    };
    note("switch", api.doLogin(Background(), "/outside/multi/switch_new",
                               SwitchTenantRequest{"c", "k", "pass-secret"}));
    note("sso", api.doLogin(Background(), "/outside/sso/oauth2/login_new",
                            SSOLoginRequest{"t1", "code-secret", "", ""}));
    note("check", api.CheckToken(Background(), "query-secret"));
    for (const auto& [name, r] : results) {
      SCOPED_TRACE(name);
      if (a) {
        ASSERT_FALSE(r.has_value());
        EXPECT_TRUE(r.error().message().ends_with(refused)) << r.error().message();
        // All three secrets contain the word "secret", so a single search covers the password, the
        // code and the token.
        EXPECT_EQ(r.error().message().find("secret"), std::string::npos);
      } else {
        EXPECT_TRUE(r.has_value()) << r.error().message();
      }
    }
  }
  // Stronger than checking for secrets: the refused redirects sent no request at all to the other
  // port.
  EXPECT_TRUE(other.Journal().empty());
  // Within the origin the 307 repeated the body and the 302 kept the query.
  EXPECT_NE(home.Requests("POST", "/api/user/outside/multi/switch_new/moved")
                .back()
                .body.find("pass-secret"),
            std::string::npos);
  // These entries date from the first round, since in the second the client stops before any moved
  // route.
  EXPECT_EQ(home.Requests("GET", "/api/user/outside/checkToken/moved").back().query,
            "token=query-secret");
}

}  // namespace
}  // namespace qor::client
