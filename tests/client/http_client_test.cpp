/*
 * Checks the HTTP client against local TestServer instances, whose journals record what really
 * arrived. Base URL, path, query, headers and token go in, and an answer comes back as parsed JSON
 * in a destination value or as an error with a readable message and an exit status. The tests
 * cover what is sent, what is refused before sending, redirects, masked secrets in messages, time
 * limits, cancellation and reuse of the connection.
 */
#include "client/http_client.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "errors/payloads.h"
#include "support/TestServer.h"
#include "support/closed_port.h"
#include "text/json.h"

namespace qor::client {
namespace {

using namespace std::chrono_literals;
using test::TestServer;

boost::json::value parse(std::string_view s) {
  return text::ParseJSON(s).value();
}

TEST(HTTPClient, RequestJSONSendsURLQueryAndHeaders) {
  TestServer server;
  server.Reply("GET", "/api/x", 200, "{}");
  server.Reply("POST", "/api/x", 200, "{}");
  server.Reply("GET", "/api/paas/x", 200, "{}");

  // The default values let a row name only the members it is about, in declaration order as
  // designated initializers require.
  struct Case {
    std::string name{};
    std::string base{};  // appended to the server's URL
    std::string path{};
    std::string method = "GET";
    QueryValues query{};
    Headers headers{};
    std::string token{};
    // When left out, the request pointer is null and no body is sent.
    std::optional<std::string> request{};  // JSON text of the request value
    std::string wantPath = "/api/x";
    std::string wantQuery{};
    std::map<std::string, std::string> wantHeaders{};  // "" means absent
    std::string wantBody{};
  };
  // Slashes where base and path meet are reduced to one, so "/api/paas//" and "x" give
  // /api/paas/x. Query keys are sorted while repeated values keep their order, and a key without
  // values disappears: b=2 with a=1 and a=3 gives a=1&a=3&b=2. A blank becomes +, a real + becomes
  // %2B. An extra header replaces a standard one whatever its case, as accept does with Accept,
  // and a blank one isn't sent.
  std::vector<Case> cases = {
      {.name = "trailing slash and relative path", .base = "/", .path = "api/x"},
      {.name = "absolute path", .base = "", .path = "/api/x"},
      {.name = "base path", .base = "/api/paas//", .path = "x", .wantPath = "/api/paas/x"},
      {.name = "query order and repeats",
       .path = "/api/x",
       .query = {{"b", {"2"}}, {"a", {"1", "3"}}},
       .wantQuery = "a=1&a=3&b=2"},
      {.name = "query escaping",
       .path = "/api/x",
       .query = {{"k y", {"a b&c=d/中+~"}}, {"empty", {}}},
       .wantQuery = "k+y=a+b%26c%3Dd%2F%E4%B8%AD%2B~"},
      {.name = "standard headers without body or token",
       .path = "/api/x",
       .wantHeaders = {{"Accept", "application/json"},
                       {"QOR-Cli-Version", ClientVersion()},
                       {"Content-Type", ""},
                       {"token", ""},
                       {"Authorization", ""},
                       {"User-Agent", ""},
                       {"Expect", ""}}},
      {.name = "token trimmed",
       .path = "/api/x",
       .token = "  tok-123 ",
       .wantHeaders = {{"token", "tok-123"}}},
      {.name = "blank token not sent",
       .path = "/api/x",
       .token = " \t ",
       .wantHeaders = {{"token", ""}}},
      {.name = "extra headers: blank skipped, others replace",
       .path = "/api/x",
       .headers = {{"X-Blank", "   "}, {"X-Trace", "t 1"}, {"accept", "text/plain"}},
       .wantHeaders = {{"X-Blank", ""}, {"X-Trace", "t 1"}, {"Accept", "text/plain"}}},
      {.name = "json body",
       .path = "/api/x",
       .method = "POST",
       .request = R"({"name":"<a&b>","id":9007199254740993})",
       .wantHeaders = {{"Content-Type", "application/json"}, {"Expect", ""}},
       .wantBody = R"({"name":"\u003ca\u0026b\u003e","id":9007199254740993})"},
      {.name = "post without body",
       .path = "/api/x",
       .method = "POST",
       .wantHeaders = {{"Content-Type", ""}, {"Content-Length", "0"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HTTPClient client = NewHTTPClient(server.BaseURL() + c.base, c.token);
    std::optional<boost::json::value> request;
    if (c.request) request = parse(*c.request);
    boost::json::value dest;
    auto r = client.RequestJSON(Background(), c.method, c.path, c.query, c.headers,
                                request ? &*request : nullptr, &dest);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    auto journal = server.Journal();
    ASSERT_FALSE(journal.empty());
    // The last entry belongs to this row, since one server is shared by the whole table.
    const auto& got = journal.back();
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.path, c.wantPath);
    EXPECT_EQ(got.query, c.wantQuery);
    EXPECT_EQ(got.body, c.wantBody);
    for (const auto& [name, want] : c.wantHeaders) {
      SCOPED_TRACE(name);
      // An empty string in the table asks for absence, so a header sent with an empty value fails
      // here as well.
      if (want.empty()) {
        EXPECT_FALSE(got.HasHeader(name)) << got.Header(name);
      } else {
        EXPECT_EQ(got.Header(name), want);
      }
    }
  }
}

TEST(HTTPClient, NewHTTPClient) {
  HTTPClient c = NewHTTPClient("  https://api.example.test/base///  ", "\t tok \n");
  EXPECT_EQ(c.BaseURL, "https://api.example.test/base");
  EXPECT_EQ(c.Token, "tok");
  EXPECT_EQ(c.Timeout, 45s);
  EXPECT_FALSE(ClientVersion().empty());
  // The version goes out as the value of QOR-Cli-Version, so a blank or line break in it would end
  // up in the request headers.
  EXPECT_EQ(ClientVersion().find_first_of(" \t\r\n"), std::string::npos);
}

TEST(HTTPClient, DoJSONAnswers) {
  TestServer server;
  server.Reply("GET", "/ok", 200, R"({"id":9007199254740993,"n":1.5,"s":"中文"})");
  server.Reply("GET", "/empty", 200, "");
  // A page that comes with status 200 fails in decoding and not as an HTTP error, so its row
  // expects no HTTPStatusError.
  server.On("GET", "/html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body>gateway</body></html>", "text/html");
  });
  server.Reply("GET", "/401", 401, " {\"message\":\"token expired\"}\n");
  server.Reply("GET", "/403", 403, "denied");
  server.Reply("GET", "/500", 500, "\n  oops  \n");
  // Without a Location there is nowhere to go, so the 302 itself becomes the error.
  server.Reply("GET", "/302-no-location", 302, "moved");

  struct Case {
    std::string path{};
    std::string wantError{};  // "" for success
    int wantStatus = 0;       // of the HTTPStatusError
    int wantExit = 0;
    std::string wantDest{};  // JSON text of dest afterwards
  };
  // 401 and 403 give exit status 41, the other failures 1. Bodies are trimmed before they go into
  // the message.
  std::vector<Case> cases = {
      {"/ok", "", 0, 0, R"({"id":9007199254740993,"n":1.5,"s":"中文"})"},
      {"/empty", "", 0, 0, R"("untouched")"},
      {"/html", "decode response: invalid JSON: syntax error", 0, 1, R"("untouched")"},
      {"/401", R"(http 401: {"message":"token expired"})", 401, 41, R"("untouched")"},
      {"/403", "http 403: denied", 403, 41, R"("untouched")"},
      {"/500", "http 500: oops", 500, 1, R"("untouched")"},
      {"/302-no-location", "http 302: moved", 302, 1, R"("untouched")"},
      {"/missing", "http 404: no route for GET /missing", 404, 1, R"("untouched")"},
  };
  HTTPClient client = NewHTTPClient(server.BaseURL(), "tok");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A marker value: unless an answer was decoded, the call has to leave the destination as it
    // was, also after a 200 with an empty body.
    boost::json::value dest = "untouched";
    auto r = client.doJSON(Background(), "GET", c.path, {}, {}, {}, &dest);
    if (c.wantError.empty()) {
      ASSERT_TRUE(r.has_value()) << r.error().message();
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_TRUE(r.error().message().starts_with(c.wantError)) << r.error().message();
      const auto* status = FindCause<HTTPStatusError>(r.error());
      EXPECT_EQ(status ? status->status : 0, c.wantStatus);
      EXPECT_EQ(ExitStatusFor(r.error()), c.wantExit);
    }
    EXPECT_EQ(text::EncodeJSON(dest, {.indent = 0}).value(), c.wantDest);
  }
}

TEST(HTTPClient, RefusesBadRequestsBeforeSending) {
  TestServer server;
  server.Reply("GET", "/api/x", 200, "{}");
  // JSON has no form for NaN, so a body that holds it can't be encoded.
  const double nan = std::nan("");

  struct Case {
    std::string name{};
    std::string base{};  // "@" stands for the server's URL
    std::string token{};
    std::string method = "GET";
    Headers headers{};
    std::optional<boost::json::value> request{};
    std::string wantError{};
  };
  // The row with a NUL passes the string's length, since a plain literal would end at the NUL.
  // Messages name the header at fault but leave out its value.
  std::vector<Case> cases = {
      {.name = "empty base", .base = "  ", .wantError = "base url is empty"},
      {.name = "token with line break",
       .base = "@",
       .token = "abc\r\nX-Evil: 1",
       .wantError = "request failed: GET \"@/api/x\": invalid header field value for \"token\""},
      {.name = "token with NUL",
       .base = "@",
       .token = std::string("ab\0c", 4),
       .wantError = "request failed: GET \"@/api/x\": invalid header field value for \"token\""},
      {.name = "token with tab inside",
       .base = "@",
       .token = "ab\tc",
       .wantError = "request failed: GET \"@/api/x\": invalid header field value for \"token\""},
      {.name = "header value with line break",
       .base = "@",
       .headers = {{"X-A", "1\nX-B: 2"}},
       .wantError = "request failed: GET \"@/api/x\": invalid header field value for \"X-A\""},
      {.name = "header name with blank",
       .base = "@",
       .headers = {{"X A", "1"}},
       .wantError = "request failed: GET \"@/api/x\": invalid header field name \"X A\""},
      {.name = "bad method",
       .base = "@",
       .method = "GE T",
       .wantError = "create request: invalid method \"GE T\""},
      {.name = "malformed url", .base = "http://[::1", .wantError = "create request: parse "},
      {.name = "other scheme",
       .base = "ftp://127.0.0.1",
       .wantError = "request failed: GET \"ftp://127.0.0.1/api/x\": unsupported protocol scheme "
                    "\"ftp\""},
      {.name = "unencodable body",
       .base = "@",
       .request = boost::json::value(nan),
       .wantError = "marshal request body: json: unsupported value: NaN"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    // Only the first @ is replaced, which is enough, as no base or message in the table has more
    // than one.
    auto at = [&](std::string s) {
      if (auto p = s.find('@'); p != std::string::npos) s.replace(p, 1, server.BaseURL());
      return s;
    };
    HTTPClient client = NewHTTPClient(at(c.base), c.token);
    auto r = client.RequestJSON(Background(), c.method, "/api/x", {}, c.headers,
                                c.request ? &*c.request : nullptr, nullptr);
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().message().starts_with(at(c.wantError))) << r.error().message();
    // An empty token would be found in every string, so rows without one skip this check.
    if (!c.token.empty()) {
      EXPECT_EQ(r.error().message().find(c.token), std::string::npos);
    }
  }
  // The route exists and would have answered, so an empty journal shows that the refusals came
  // before sending.
  EXPECT_TRUE(server.Journal().empty());
}

TEST(HTTPClient, FollowsRedirectsOnlyWithinTheOrigin) {
  // Two servers that run at once have different base URLs, which makes them two origins.
  TestServer home;
  TestServer other;
  // Builds a handler that answers with the given status and Location. Both are captured by copy,
  // because the handler runs after this call has returned.
  auto redirect = [](int status, std::string to) {
    return [status, to](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_header("Location", to);
    };
  };
  home.On("GET", "/same", redirect(302, "/final?x=1"));
  home.Reply("GET", "/final", 200, R"({"where":"home"})");
  home.On("GET", "/away", redirect(302, other.BaseURL() + "/final"));
  home.On("POST", "/away307", redirect(307, other.BaseURL() + "/final"));
  home.On("POST", "/see-other", redirect(303, "/final"));
  // The second hop would lead home again, but the first one already leaves the origin, so the
  // request ends there.
  home.On("GET", "/back", redirect(302, other.BaseURL() + "/back"));
  other.On("GET", "/back", redirect(302, home.BaseURL() + "/final"));
  home.On("GET", "/ftp", redirect(302, "ftp://127.0.0.1/x"));
  home.On("GET", "/file", redirect(301, "file:///etc/passwd"));
  home.On("GET", "/loop", redirect(302, "/loop"));
  // With these replies a redirect that was followed would succeed, and the row that expects an
  // error would fail.
  other.Reply("GET", "/final", 200, R"({"where":"other"})");
  other.Reply("POST", "/final", 200, R"({"where":"other"})");

  struct Case {
    std::string method{};
    std::string path{};
    std::string body{};
    std::string wantError{};    // "" for success
    std::string wantWhere{};    // the answer's "where"
    std::string finalServer{};  // "home" or "other"
    std::string wantMethod{};   // at the final server
    bool wantToken = false;     // at the final server
    std::string wantBody{};     // at the final server
  };
  const std::string away = "redirect to another origin \"" + other.BaseURL() + "\" not followed";
  // A 303 turns the POST into a GET without a body, and the token still goes along within the
  // origin. A 307 keeps method and body, so following it to the other server would hand over the
  // password.
  std::vector<Case> cases = {
      {"GET", "/same", "", "", "home", "home", "GET", true, ""},
      {"GET", "/away", "", away, "", "", "", false, ""},
      {"POST", "/away307", R"({"password":"pw"})", away, "", "", "", false, ""},
      {"POST", "/see-other", R"({"a":1})", "", "home", "home", "GET", true, ""},
      {"GET", "/back", "", away, "", "", "", false, ""},
      {"GET", "/ftp", "", "unsupported protocol scheme \"ftp\"", "", "", "", false, ""},
      {"GET", "/file", "", "unsupported protocol scheme \"file\"", "", "", "", false, ""},
      {"GET", "/loop", "", "stopped after 10 redirects", "", "", "", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HTTPClient client = NewHTTPClient(home.BaseURL(), "secret-token");
    boost::json::value dest;
    auto r = client.doJSON(Background(), c.method, c.path, {}, {}, c.body, &dest);
    if (!c.wantError.empty()) {
      ASSERT_FALSE(r.has_value());
      EXPECT_TRUE(r.error().message().starts_with("request failed: "));
      EXPECT_TRUE(r.error().message().ends_with(c.wantError)) << r.error().message();
      continue;
    }
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(dest.at("where").as_string(), c.wantWhere);
    auto got = (c.finalServer == "home" ? home : other).Journal().back();
    EXPECT_EQ(got.path, "/final");
    EXPECT_EQ(got.method, c.wantMethod);
    EXPECT_EQ(got.body, c.wantBody);
    // Content-Type belongs to the body and has to disappear when the 303 drops it.
    EXPECT_EQ(got.HasHeader("Content-Type"), !c.wantBody.empty());
    EXPECT_EQ(got.Header("QOR-Cli-Version"), ClientVersion());
    EXPECT_EQ(got.HasHeader("token"), c.wantToken);
  }
  // Nothing at all reached the other server: no token, body or query.
  EXPECT_TRUE(other.Journal().empty());
  // The first request and the 10 redirects that are followed make 11.
  EXPECT_EQ(home.Requests("GET", "/loop").size(), 11u);
}

// Whatever goes wrong, the URL in the message keeps its secrets masked and the rest readable; a
// request that reaches no service fails with exit status 1 like any other transport error.
TEST(HTTPClient, ErrorsMaskSecretsOfTheURL) {
  TestServer server;
  server.On("GET", "/ftp", [](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    // A redirect target can carry secrets in its query too, and the error shows this URL, not the
    // one first asked for.
    res.set_header("Location", "ftp://127.0.0.1/x?token=loc-secret&a=1");
  });
  test::ClosedPort refusing;
  const std::string closed = refusing.HostPort();

  struct Case {
    std::string name;
    std::string base;
    std::string path;
    std::string wantStart;
    // Every string ends with "", so rows that leave this out check only the start.
    std::string wantEnd = "";
  };
  // The name of a parameter decides whether it is masked: token becomes ***, while orgCode=acme
  // and a=1 stay readable. In the base URL only the password after "ann:" is hidden. A URL that
  // can't be parsed is masked as well. orgCode stands before token because the query is sorted,
  // whereas the redirect's query keeps its own order.
  std::vector<Case> cases = {
      {"nobody listens", "http://" + closed, "/api/x",
       "request failed: GET \"http://" + closed + "/api/x?orgCode=acme&token=***\": ",
       ": Couldn't connect to server"},
      {"password in the base", "http://ann:base-secret@" + closed, "/api/x",
       "request failed: GET \"http://ann:***@" + closed + "/api/x?orgCode=acme&token=***\": "},
      {"malformed url", "http://[::1", "/api/x",
       "create request: parse \"http://[::1/api/x?orgCode=acme&token=***\": "},
      {"redirect elsewhere", server.BaseURL(), "/ftp",
       "request failed: GET \"ftp://127.0.0.1/x?token=***&a=1\": unsupported protocol scheme"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HTTPClient client = NewHTTPClient(c.base, "header-token");
    QueryValues query{{"token", {"query-secret"}}, {"orgCode", {"acme"}}};
    auto r = client.RequestJSON(Background(), "GET", c.path, query, {}, nullptr, nullptr);
    ASSERT_FALSE(r.has_value());
    const std::string& msg = r.error().message();
    EXPECT_TRUE(msg.starts_with(c.wantStart)) << msg;
    EXPECT_TRUE(msg.ends_with(c.wantEnd)) << msg;
    EXPECT_EQ(ExitStatusFor(r.error()), 1);
    // Looks for all the secrets in each message, also those that the row at hand doesn't use.
    for (const char* secret : {"query-secret", "loc-secret", "base-secret", "header-token"})
      EXPECT_EQ(msg.find(secret), std::string::npos) << msg;
  }
}

// A request the service holds ends at the deadline, the client's limit or a cancellation,
// while the service still holds it: the client does not wait for an answer that never comes.
TEST(HTTPClient, DeadlinesAndCancellation) {
  TestServer server;
  server.Hold("GET", "/hang");
  server.Reply("GET", "/ok", 200, "{}");
  // A request that arrives at /cancel cancels the context it was sent with, then is held.
  Context toCancel = Background().WithCancel();
  // The callback runs when the request arrives, so the cancellation meets a request already sent.
  // The capture holds a copy of the context, and cancelling that copy must also cancel the one the
  // client waits on.
  server.Hold("GET", "/cancel", 30s, [toCancel] { toCancel.Cancel(); });

  struct Case {
    std::string name{};
    std::string path = "/hang";
    std::chrono::milliseconds clientTimeout = kRequestTimeout;
    // Called when the row runs, not when the table is built, or the earlier rows would use up the
    // 300 ms.
    std::function<Context()> ctx;
    std::string wantEnd{};
    bool wantSent = true;
  };
  std::vector<Case> cases = {
      {.name = "context deadline",
       .ctx = [] { return Background().WithTimeout(300ms); },
       .wantEnd = "context deadline exceeded"},
      {.name = "client limit",
       .clientTimeout = 300ms,
       .ctx = [] { return Background(); },
       .wantEnd = "client timeout of 300ms exceeded"},
      {.name = "cancelled while waiting",
       .path = "/cancel",
       .ctx = [&] { return toCancel; },
       .wantEnd = "context canceled"},
      {.name = "cancelled before sending",
       .path = "/ok",
       .ctx =
           [] {
             // The parent is already cancelled, so the child's fresh limit of 10 s doesn't matter
             // and the reason given is the cancellation.
             Context c = Background().WithCancel();
             c.Cancel();
             return c.WithTimeout(10s);
           },
       .wantEnd = "context canceled",
       .wantSent = false},
      {.name = "deadline passed before sending",
       .path = "/ok",
       .ctx = [] { return Background().WithDeadline(Context::Clock::now() - 1s); },
       .wantEnd = "context deadline exceeded",
       .wantSent = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two rows share /hang, so arrivals are counted from here and not from zero.
    std::size_t before = server.Requests("GET", c.path).size();
    HTTPClient client = NewHTTPClient(server.BaseURL(), "");
    client.Timeout = c.clientTimeout;
    auto r = client.doJSON(c.ctx(), "GET", c.path, {}, {}, {}, nullptr);
    // What the service had answered when the client returned.
    std::size_t answered = 0;
    // Has to be read right after the call returns. Later the server may finish a held request, and
    // the count would no longer show that the client left first.
    for (const auto& req : server.Requests("GET", c.path))
      answered += req.answered ? 1 : 0;
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().message().starts_with("request failed: GET ")) << r.error().message();
    EXPECT_TRUE(r.error().message().ends_with(c.wantEnd)) << r.error().message();
    if (c.wantSent) {
      EXPECT_EQ(answered, 0u);
      // Waits for the entry, since the client may give up before the server has noted the request.
      EXPECT_EQ(server.WaitForRequests("GET", c.path, before + 1).size(), before + 1);
    } else {
      EXPECT_EQ(server.Requests("GET", c.path).size(), before);
    }
  }
}

TEST(HTTPClient, ReusesItsConnection) {
  TestServer server;
  server.Reply("GET", "/a", 200, "{}");
  // The error answer sits in the middle on purpose: its body has to be read to the end, or the
  // connection couldn't carry the third request.
  server.Reply("POST", "/b", 500, "x");
  HTTPClient client = NewHTTPClient(server.BaseURL(), "t");
  ASSERT_TRUE(client.doJSON(Background(), "GET", "/a", {}, {}, {}, nullptr).has_value());
  ASSERT_FALSE(client.doJSON(Background(), "POST", "/b", {}, {}, "{}", nullptr).has_value());
  ASSERT_TRUE(client.doJSON(Background(), "GET", "/a", {}, {}, {}, nullptr).has_value());
  auto journal = server.Journal();
  ASSERT_EQ(journal.size(), 3u);
  // A new connection would normally come from another local port, so equal ports show that one was
  // kept.
  EXPECT_EQ(journal[0].remotePort, journal[1].remotePort);
  EXPECT_EQ(journal[1].remotePort, journal[2].remotePort);
}

}  // namespace
}  // namespace qor::client
