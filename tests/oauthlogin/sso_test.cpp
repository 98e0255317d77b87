/*
 * Tests the SSO sign-in from the authorize URL to the session: finding and rewriting that URL,
 * receiving the callback on a loopback listener or as pasted text, and exchanging the code for a
 * token at a local account service. In the loopback tests a thread plays the browser: it takes the
 * announced port from the printed output and requests the callback there. Sign-ins refused because
 * of their callback must end before the exchange, which the service's request count shows.
 */
#include "oauthlogin/sso.h"

#include <gtest/gtest.h>

#include <sstream>

#include "oauthlogin/callback.h"
#include "oauthlogin/loopback.h"
#include "support/TestServer.h"

namespace qor::oauthlogin {
namespace {

using namespace std::chrono_literals;
using test::TestServer;
using testing::AnnouncedPort;

TEST(replaceRedirectURI, SetsParameterAndSortsQuery) {
  // The old redirect_uri is replaced, not joined by a second one. The query comes back sorted by
  // key, so client_id moves ahead of state, and the new value is percent-encoded: the colon before
  // 8765 turns into %3A.
  auto got = replaceRedirectURI(
      "https://idp.example.com/authorize?state=t1&client_id=a&redirect_uri=https%3A%2F%2Fold",
      "http://127.0.0.1:8765/callback");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got,
            "https://idp.example.com/authorize?client_id=a&redirect_uri=http%3A%2F%2F127.0.0.1%"
            "3A8765%2Fcallback&state=t1");
  // A URL without a scheme is reported as an error, with the parser's message behind the step that
  // failed.
  auto bad = replaceRedirectURI("://bad", "x");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(),
            "parse authorize url: parse \"://bad\": missing protocol scheme");
}

TEST(mustQuery, FirstTrimmedValue) {
  // The plus signs decode to spaces, so the first value is " t1 " and trims to t1; the second
  // state is ignored. A missing key and an unparsable URL both give an empty string, so a caller
  // cannot tell them apart.
  EXPECT_EQ(mustQuery("https://a/x?state=+t1+&state=t2", "state"), "t1");
  EXPECT_EQ(mustQuery("https://a/x?other=1", "state"), "");
  EXPECT_EQ(mustQuery("://bad?state=1", "state"), "");
}

TEST(isLoopbackRedirect, OnlyTwoHostNames) {
  struct Case {
    std::string url;
    bool want;
  };
  std::vector<Case> cases = {
      {"http://127.0.0.1:8765/callback", true},
      {"http://LOCALHOST:8765/callback", true},
      {"https://localhost/cb", true},
      {"http://[::1]:8765/cb", false},
      {"http://127.0.0.2:8765/cb", false},
      {"https://app.example.com/cb", false},
      {"", false},
      {"://x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(isLoopbackRedirect(c.url), c.want);
  }
}

TEST(promptForCallback, PastedForms) {
  // The state T9 serves the bare code, which brings none of its own. A pasted URL or query keeps
  // the state it carries, s1 in the second case.
  const std::string authorize =
      "https://idp/authorize?state=T9&redirect_uri=https%3A%2F%2Fapp%2Fcb";
  struct Case {
    std::string name;
    std::string input;
    CallbackResult want;
    std::string wantError{};
  };
  std::vector<Case> cases = {
      {"bare code", "  abc123 \n", {"abc123", "T9"}},
      {"full url", "https://app/cb?code=c1&state=s1\n", {"c1", "s1"}},
      {"query only", "?code=c2&state=s2", {"c2", "s2"}},
      {"query without question mark", "code=c3&state=s3\n", {"c3", "s3"}},
      {"unparsable with code", "http://h:x/cb?code=c4&state=s4", {"c4", "s4"}},
      {"url without code", "https://app/cb?state=s5", {}, "callback url did not contain code"},
      {"unparsable, code= outside the query",
       "code=x://h?state=s6",
       {},
       "callback url did not contain code"},
      {"unparsable, empty code",
       "http://h:x/cb?code=&state=s7",
       {},
       "callback url did not contain code"},
      {"unparsable url",
       "http://h:x/cb?state=1",
       {},
       "parse callback url: parse \"http://h:x/cb?state=1\": invalid port \":x\" after host"},
      {"empty", "   \n", {}, "callback input is empty"},
      {"end of input", "", {}, "callback input is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    std::ostringstream out;
    auto got = promptForCallback(&in, &out, authorize);
    // The prompt is written before the input is judged, so it is expected in the failing cases
    // too.
    EXPECT_EQ(out.str(), "Paste callback URL or code: ");
    if (!c.wantError.empty()) {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().message(), c.wantError);
      continue;
    }
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(*got, c.want);
  }
}

TEST(parseQueryFallback, IgnoresMalformedPairs) {
  // Reading starts after the question mark, so junk is dropped. The pair x=%zz has a bad escape
  // and is skipped without spoiling the rest, and " c " is trimmed to c.
  EXPECT_EQ(parseQueryFallback("junk?x=%zz&code=+c+&state=s"), (CallbackResult{"c", "s"}));
  // Without a question mark the whole text is taken as the query. A missing code stays empty
  // instead of being an error, so callers must check for it.
  EXPECT_EQ(parseQueryFallback("state=only"), (CallbackResult{"", "only"}));
}

TEST(startCallbackServer, ServesOnePathOnTheRedirectHost) {
  // Port 0: the listener takes a free port and names it in its address.
  auto redirect = client::ParseURL("http://LOCALHOST:0/callback");
  ASSERT_TRUE(redirect.has_value());
  // Shared between the listener, which puts callbacks in, and this test, which takes them out with
  // Wait.
  auto inbox = std::make_shared<CallbackInbox>();
  auto server = startCallbackServer(*redirect, inbox);
  ASSERT_TRUE(server.has_value()) << server.error().message();
  int port = AnnouncedPort("Waiting for OAuth callback on " + (*server)->Addr());
  ASSERT_GT(port, 0) << (*server)->Addr();
  EXPECT_EQ((*server)->Addr(), "127.0.0.1:" + std::to_string(port));

  // Only the loopback address named by the redirect URI answers.
  EXPECT_EQ(testing::Get("127.0.0.2", port, "/callback?code=x").status, -1);
  EXPECT_EQ(testing::Get("127.0.0.1", port, "/other?code=x").status, 404);
  EXPECT_EQ(testing::Get("127.0.0.1", port, "/callback/sub?code=x").status, 404);

  // Only GET is a callback: other methods are refused and leave the wait as it is.
  for (const char* method : {"POST", "PUT", "DELETE", "HEAD", "OPTIONS"}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(testing::Send("127.0.0.1", port, method, "/callback?code=evil&state=s").status, 405);
  }
  // The deadline is already now, so this looks into the inbox without a real wait and must find it
  // empty after the refused methods.
  EXPECT_FALSE(inbox->Wait(std::chrono::steady_clock::now(), client::Background()).has_value());

  auto missing = testing::Get("127.0.0.1", port, "/callback?state=s");
  EXPECT_EQ(missing.status, 400);
  EXPECT_EQ(missing.body, "missing code in callback\n");

  // The state decodes to <script>&"' and is echoed in the page as the tenant. It must appear there
  // in escaped form, while the inbox below keeps the decoded text unchanged.
  auto page = testing::Get("127.0.0.1", port, "/callback?code=c1&state=%3Cscript%3E%26%22%27");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  EXPECT_EQ(page.body,
            "<html><body><h3>qor-cli authentication completed</h3><p>You can close this page "
            "now.</p><p>tenant=&lt;script&gt;&amp;&#34;&#39;</p></body></html>");
  // A second callback is answered but dropped: the first one wins.
  EXPECT_EQ(testing::Get("127.0.0.1", port, "/callback?code=c2").status, 200);

  auto item = inbox->Wait(std::chrono::steady_clock::now() + 5s, client::Background());
  ASSERT_TRUE(item.has_value());
  // There are two layers to check: Wait gives no item when the deadline passes, and an item that
  // did arrive may hold an error instead of a callback. The earlier request without a code does
  // not take the place of c1.
  ASSERT_TRUE(item->result.has_value());
  EXPECT_EQ(item->result->Code, "c1");
  EXPECT_EQ(item->result->State, "<script>&\"'");
  (*server)->Shutdown(kShutdownGrace);
  // After Shutdown the port no longer accepts connections, which Get reports as -1.
  EXPECT_EQ(testing::Get("127.0.0.1", port, "/callback?code=x").status, -1);
}

TEST(startCallbackServer, RefusesUnusableRedirects) {
  auto inbox = std::make_shared<CallbackInbox>();
  struct Case {
    std::string uri;
    std::string want;
  };
  // The three refusals concern the path, the host and the port in turn. 99999 lies above 65535,
  // the highest TCP port, so it is refused as invalid before any listening.
  std::vector<Case> cases = {
      {"http://127.0.0.1:8765", "redirect uri must have a path"},
      {"http://app.example.com:8765/cb",
       "redirect uri host \"app.example.com\" is not a loopback address"},
      {"http://127.0.0.1:99999/cb", "start callback listener: invalid port \"99999\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    auto got = startCallbackServer(client::ParseURL(c.uri).value(), inbox);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().message(), c.want);
  }
  // A port already taken.
  auto first = startCallbackServer(client::ParseURL("http://127.0.0.1:0/cb").value(), inbox);
  ASSERT_TRUE(first.has_value());
  int port = AnnouncedPort("Waiting for OAuth callback on " + (*first)->Addr());
  ASSERT_GT(port, 0) << (*first)->Addr();
  // first is still in scope and holds the port it was given, so asking for that same number must
  // fail. Destroying first earlier would free the port and defeat the check.
  auto second = startCallbackServer(
      client::ParseURL("http://127.0.0.1:" + std::to_string(port) + "/cb").value(), inbox);
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().message(),
            "start callback listener: cannot listen on 127.0.0.1:" + std::to_string(port));
}

// The account service of an SSO sign-in: the code exchange answers with a token.
struct SSOService {
  TestServer server;
  // Must stay declared after server: members are initialized in declaration order, and this
  // initializer asks server for its base URL.
  client::UserAPI api{client::NewHTTPClient(server.BaseURL() + "/api/user", "")};
  SSOService() {
    server.Reply("POST", "/api/user/outside/sso/oauth2/login_new", 200,
                 R"({"status":0,"data":{"token":"sso-token-0001","userId":"u7","language":"zh"}})");
  }
  // Counts the code exchanges that reached the service; 0 proves that a sign-in stopped before
  // giving the code away.
  std::size_t exchanges() const {
    return server.Requests("POST", "/api/user/outside/sso/oauth2/login_new").size();
  }
};

TEST(LoginWithSSO, LoopbackCallback) {
  struct Case {
    std::string name;
    std::string callbackQuery;  // what the browser brings back
    std::string wantError{};
    std::string wantTenant{};
  };
  // The authorize URL carries state T1, and opts names no tenant, so the session's tenant comes
  // from the state. A callback must bring back exactly T1; a missing or empty state is refused
  // just like a different one.
  std::vector<Case> cases = {
      {"matching state", "code=c1&state=T1", "", "T1"},
      // The authorization server returns the state it was given: none is from elsewhere.
      {"no state refused", "code=c1",
       "oauth callback state does not match the "
       "authorization request"},
      {"empty state refused", "code=c1&state=",
       "oauth callback state does not match the "
       "authorization request"},
      {"other state refused", "code=c1&state=EVIL",
       "oauth callback state does not match the "
       "authorization request"},
      {"no code", "state=T1", "oauth callback did not contain code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new service for each case, so that exchanges starts from 0.
    SSOService service;
    std::string redirect = "http://127.0.0.1:0/callback";
    int port = -1;
    std::thread browser;
    SSOOptions opts;
    opts.API = &service.api;
    opts.AuthorizeURL = "https://idp.example.com/authorize?client_id=a&redirect_uri=" +
                        client::QueryEscape(redirect) + "&state=T1";
    opts.OpenBrowser = true;
    opts.Timeout = 10s;
    std::ostringstream out, err;
    opts.Out = &out;
    opts.ErrOut = &err;
    // Called after the listener has been announced, since the port is read from out. The request
    // runs in its own thread so that this function can return and LoginWithSSO can go on to wait
    // for the callback.
    opts.Browser = [&](const std::string&) -> qor::Result<void> {
      port = AnnouncedPort(out.str());
      browser =
          std::thread([&] { testing::Get("127.0.0.1", port, "/callback?" + c.callbackQuery); });
      return {};
    };
    auto session = LoginWithSSO(client::Background(), opts);
    // Joined before the first ASSERT, which returns from the test when it fails: destroying a
    // std::thread that is still joinable ends the whole program. It also keeps the thread from
    // outliving the locals it refers to.
    browser.join();
    EXPECT_GT(port, 0) << out.str();
    // The first line names the real port, but the authorize URL is printed as it was given, still
    // with port 0 in its redirect_uri.
    EXPECT_EQ(out.str(), "Waiting for OAuth callback on 127.0.0.1:" + std::to_string(port) + "\n" +
                             opts.AuthorizeURL + "\n");
    if (!c.wantError.empty()) {
      ASSERT_FALSE(session.has_value());
      EXPECT_EQ(session.error().message(), c.wantError);
      EXPECT_EQ(service.exchanges(), 0u);
      continue;
    }
    ASSERT_TRUE(session.has_value()) << session.error().message();
    EXPECT_EQ(session->Token, "sso-token-0001");
    EXPECT_EQ(session->TenantID, c.wantTenant);
    ASSERT_EQ(service.exchanges(), 1u);
    // The exchange takes its tenantId from the state, T1, and its code from the callback.
    EXPECT_EQ(service.server.Journal().back().body,
              R"({"tenantId":"T1","code":"c1","ua":"qor-cli"})");
  }
}

TEST(LoginWithSSO, TimesOutAndReportsFailedExchange) {
  SSOService service;
  SSOOptions opts;
  opts.API = &service.api;
  opts.AuthorizeURL = "https://idp/authorize?redirect_uri=http%3A%2F%2F127.0.0.1%3A0%2Fcb&state=T1";
  // No browser is started in this first part, so no callback comes and the wait must run out. The
  // short limit keeps the test quick and appears in the message as 200ms.
  opts.Timeout = 200ms;
  auto timedOut = LoginWithSSO(client::Background(), opts);
  ASSERT_FALSE(timedOut.has_value());
  EXPECT_EQ(timedOut.error().message(), "waiting for oauth callback timed out after 200ms");

  // Takes the place of the answer set by SSOService. The HTTP status is still 200; the failure
  // lies in the status field of the body, 40, which ends up in the error.
  service.server.Reply("POST", "/api/user/outside/sso/oauth2/login_new", 200,
                       R"({"status":40,"message":"code used"})");
  std::thread browser;
  std::ostringstream out, err;
  opts.Out = &out;
  opts.ErrOut = &err;
  opts.OpenBrowser = true;
  opts.Timeout = 10s;
  int port = -1;
  opts.Browser = [&](const std::string&) -> qor::Result<void> {
    port = AnnouncedPort(out.str());
    browser = std::thread([&] { testing::Get("127.0.0.1", port, "/cb?code=c&state=T1"); });
    return {};
  };
  auto failed = LoginWithSSO(client::Background(), opts);
  browser.join();
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message(), "user api error [40]: code used");
  // The note on the error stream tells the user that the browser part worked, while the returned
  // error carries the service's own reason.
  EXPECT_EQ(err.str(), "oauth callback received, but token exchange failed\n");
}

TEST(LoginWithSSO, PasteMode) {
  struct Case {
    std::string name;
    std::string authorize;
    bool manual;
    std::string tenantID;
    std::string input;
    std::string wantTenant;
    std::string wantError{};
  };
  // Its redirect host is not a loopback address, so LoginWithSSO asks for pasted input without
  // being told to. The loopback URL below needs manual for that, and it has no state, so there the
  // tenant can come from tenantID alone.
  const std::string remote = "https://idp/authorize?redirect_uri=https%3A%2F%2Fapp%2Fcb&state=T1";
  const std::string loopback = "https://idp/authorize?redirect_uri=http%3A%2F%2F127.0.0.1%3A1%2Fcb";
  // A bare code takes the state of the authorize URL, T1, and so passes. A pasted URL is compared
  // with it: T2 or no state is refused. When the authorize URL has no state, a pasted URL without
  // one is accepted and the tenant is the X1 given in the options.
  std::vector<Case> cases = {
      {"bare code", remote, false, "", "c1\n", "T1"},
      {"full url", remote, false, "", "https://app/cb?code=c1&state=T1\n", "T1"},
      {"query without question mark", remote, false, "", "code=c1&state=T1", "T1"},
      {"manual on a loopback redirect", loopback, true, "X1", "c1\n", "X1"},
      {"no tenant anywhere", loopback, true, "", "c1\n", "",
       "missing tenant id/state from oauth callback"},
      {"pasted state differs", remote, false, "", "https://app/cb?code=c1&state=T2", "",
       "oauth callback state does not match the authorization request"},
      {"pasted url without state", remote, false, "", "https://app/cb?code=c1", "",
       "oauth callback state does not match the authorization request"},
      {"no state asked for", "https://idp/authorize?redirect_uri=https%3A%2F%2Fapp%2Fcb", false,
       "X1", "https://app/cb?code=c1", "X1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SSOService service;
    std::istringstream in(c.input);
    std::ostringstream out;
    SSOOptions opts;
    opts.API = &service.api;
    opts.AuthorizeURL = c.authorize;
    opts.TenantID = c.tenantID;
    opts.Manual = c.manual;
    opts.In = &in;
    opts.Out = &out;
    auto session = LoginWithSSO(client::Background(), opts);
    // Checked ahead of the result, because instructions, URL and prompt are printed before the
    // input is read and so are the same for accepted and refused input.
    EXPECT_EQ(out.str(),
              "Open the authorization URL below in your browser, then paste the final callback "
              "URL or the authorization code here.\n" +
                  c.authorize + "\nPaste callback URL or code: ");
    if (!c.wantError.empty()) {
      ASSERT_FALSE(session.has_value());
      EXPECT_EQ(session.error().message(), c.wantError);
      EXPECT_EQ(service.exchanges(), 0u);
      continue;
    }
    ASSERT_TRUE(session.has_value()) << session.error().message();
    EXPECT_EQ(session->TenantID, c.wantTenant);
    EXPECT_EQ(service.exchanges(), 1u);
  }
}

TEST(resolveAuthorizeURL, Lookups) {
  struct Case {
    std::string name;
    std::string orgCode, domain;
    std::string path;
    std::string answer;
    std::string wantURL{}, wantTenant{};
    std::string wantError{};
  };
  const std::string u = "/api/user/outside";
  // The domain, the org code or neither decides which address is asked. A missing SSO is reported
  // by the domain in a domain lookup, even though the answer names TD, but by the tenant, T42, in
  // an org code lookup. SSO that is on but has no URL is an error of its own.
  std::vector<Case> cases = {
      {"domain", "", "t.example", u + "/exclusive/config/domain",
       R"({"status":0,"data":{"openSso":true,"authorizeUrl":"https://idp/d","tenantId":"TD"}})",
       "https://idp/d", "TD"},
      {"domain without sso", "", "t.example", u + "/exclusive/config/domain",
       R"({"status":0,"data":{"openSso":false,"tenantId":"TD"}})", "", "",
       "domain t.example has not enabled SSO"},
      {"org code without sso names the tenant", "org1", "", u + "/exclusive/config/orgCode",
       R"({"status":0,"data":{"openSso":false,"tenantId":"T42"}})", "", "",
       "tenant T42 has not enabled SSO"},
      {"org code without url", "org1", "", u + "/exclusive/config/orgCode",
       R"({"status":0,"data":{"openSso":true,"tenantId":"T42"}})", "", "",
       "authorize url is empty in exclusive account config"},
      {"recommended", "", "", u + "/sso/oauth2/prepare",
       R"({"status":0,"data":{"openSso":true,"authorizeUrl":"https://idp/r"}})", "https://idp/r",
       ""},
      {"recommended off", "", "", u + "/sso/oauth2/prepare",
       R"({"status":0,"data":{"openSso":false}})", "", "",
       "recommended oauth2 login is not enabled"},
      {"recommended without url", "", "", u + "/sso/oauth2/prepare",
       R"({"status":0,"data":{"openSso":true}})", "", "",
       "authorize url is empty in recommended oauth2 config"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server;
    // The one answer prepared is at the address this case should use, so a lookup elsewhere would
    // not get it.
    server.Reply("GET", c.path, 200, c.answer);
    client::UserAPI api(client::NewHTTPClient(server.BaseURL() + "/api/user", ""));
    SSOOptions opts;
    opts.API = &api;
    opts.OrgCode = c.orgCode;
    opts.Domain = c.domain;
    auto got = resolveAuthorizeURL(client::Background(), opts);
    if (!c.wantError.empty()) {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().message(), c.wantError);
      continue;
    }
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(got->first, c.wantURL);
    EXPECT_EQ(got->second, c.wantTenant);
  }
  // No API is set here: a URL given directly is returned without a lookup, with URL and tenant
  // trimmed.
  SSOOptions direct;
  direct.AuthorizeURL = " https://idp/x?state=S ";
  direct.TenantID = " T ";
  EXPECT_EQ(resolveAuthorizeURL(client::Background(), direct).value(),
            (std::pair<std::string, std::string>{"https://idp/x?state=S", "T"}));
}

TEST(PrepareSSOAuthorize, TenantFromStateAndRedirectReplaced) {
  client::UserAPI api;
  SSOOptions opts;
  opts.API = &api;
  opts.AuthorizeURL = "https://idp/a?state=S1&b=2";
  opts.RedirectURI = "http://127.0.0.1:9/cb";
  auto got = PrepareSSOAuthorize(client::Background(), opts);
  ASSERT_TRUE(got.has_value()) << got.error().message();
  // The URL had no redirect_uri, so it is added, and sorting puts it between b and state. The
  // tenant S1 comes from the state because opts.TenantID is not set.
  EXPECT_EQ(got->AuthorizeURL,
            "https://idp/a?b=2&redirect_uri=http%3A%2F%2F127.0.0.1%3A9%2Fcb&state=S1");
  EXPECT_EQ(got->TenantID, "S1");
}

}  // namespace
}  // namespace qor::oauthlogin
