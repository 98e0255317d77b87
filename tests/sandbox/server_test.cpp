/*
 * Drives a sandbox server over real HTTP on the loopback address and checks its token rules,
 * routes, logins, searches, writes, authorization sessions, injected faults and execution reports.
 * The fixture starts a new server for each test, and business calls need a token obtained from it
 * first. Paths under /__sandbox/ form the admin side, which the tests use both to set up state,
 * such as faults or approvals, and to read back what the server recorded. The last test needs no
 * server and checks only how command-line options are parsed.
 */
#include "sandbox/server.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include "client/api_client.h"
#include "registry/registry.h"
#include "spec/load.h"
#include "text/ascii.h"
#include "text/json.h"

namespace qor::sandbox {
namespace {

namespace json = boost::json;

// ExecLogChecksTheSecret sends this value back and expects its first four letters in the journal,
// so a change here also affects that masked text.
constexpr const char* kSecret = "secret-for-tests-1";

// Owns one server and one client per test. Tokens, sessions, faults and the journal live in the
// server, so tests do not see each other's state.
class SandboxServer : public ::testing::Test {
 protected:
  void SetUp() override { Start(Options{}); }

  // Overrides port, sizes and secret whatever the caller set, and leaves the other options as
  // given. A test may call it again to replace the server and client made by SetUp. A failed
  // ASSERT returns only from this helper, not from the calling test.
  void Start(Options o) {
    o.port = 0;
    // SearchesPageAndCount relies on these numbers: its totals of 23 tasks, 12 events, 9 customers
    // and 7 spare parts come from here.
    o.sizes = DataSizes{23, 12, 9, 11, 7, 8};
    o.execLogSecret = kSecret;
    server_ = std::make_unique<Server>(std::move(o));
    auto started = server_->Start();
    ASSERT_TRUE(started.has_value()) << started.error().message();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

  // Turns a failed transfer or unparsable body into JSON null, so a later at() throws and fails
  // the test. The HTTP status is dropped; tests that care about it use client_ directly.
  static json::value Body(const httplib::Result& r) {
    if (!r) return nullptr;
    auto v = text::ParseJSON(r->body);
    return v ? *v : json::value();
  }

  json::value Post(const std::string& path, const std::string& body,
                   const httplib::Headers& h = {}) {
    return Body(client_->Post(path.c_str(), h, body, "application/json"));
  }

  json::value Get(const std::string& path, const httplib::Headers& h = {}) {
    return Body(client_->Get(path.c_str(), h));
  }

  // A token of the demo account, issued through the admin interface.
  std::string Token(const std::string& body = "{}") {
    auto v = Post("/__sandbox/tokens", body);
    return std::string(v.at("token").as_string());
  }

  // Declared before client_, so the client is destroyed first and the server outlives its
  // connection.
  std::unique_ptr<Server> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(SandboxServer, BusinessEndpointsRequireAValidToken) {
  std::string good = Token();
  struct Case {
    std::string method, path, token;
    int want;
  };
  // The token is checked before the route: an unknown path gives 401 without a token and 404 only
  // with a good one. A known path with the wrong verb gives 405. The checkToken endpoint must
  // answer without a token header, since the token to check is in its query.
  std::vector<Case> cases = {
      {"GET", "/task/type", "", 401},
      {"GET", "/task/type", "sbx_not-issued", 401},
      {"GET", "/task/type", good, 200},
      {"POST", "/api/elasticsearch/outside/es/task/search", "", 401},
      {"GET", "/no/such/endpoint", "", 401},
      {"GET", "/no/such/endpoint", good, 404},
      {"POST", "/task/type", good, 405},
      {"GET", "/api/user/outside/checkToken?token=x", "", 200},
      {"POST", "/api/voice/outside/cli/execLog", "", 401},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path + " token=" + c.token);
    httplib::Headers h;
    // An empty token means that the header is left out, not sent with an empty value.
    if (!c.token.empty()) h.emplace("token", c.token);
    auto r = c.method == "GET" ? client_->Get(c.path.c_str(), h)
                               : client_->Post(c.path.c_str(), h, "{}", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.want);
  }
  // The journal keeps every request, with the token masked.
  auto journal = Get("/__sandbox/journal").at("requests").as_array();
  // Equal counts show that admin requests are not journaled: neither the token request before the
  // loop nor this journal request adds an entry.
  ASSERT_EQ(journal.size(), cases.size());
  // Index 2 is the third case above, the first with a valid token, so reordering the cases breaks
  // these checks.
  const auto& third = journal[2].as_object();
  EXPECT_EQ(third.at("status").as_int64(), 200);
  EXPECT_EQ(third.at("tokenValid").as_bool(), true);
  // Only the first four characters of a token survive in the journal.
  EXPECT_EQ(third.at("headers").at("token").as_string(), "sbx_****");
  EXPECT_EQ(journal[1].at("tokenValid").as_bool(), false);
}

// The route table is derived from the built-in catalogue: every method the client can send
// reaches a handler at the path the client's service table gives it.
TEST_F(SandboxServer, AnswersEveryCatalogueMethodWhereTheClientSendsIt) {
  std::string token = Token();
  auto methods = registry::RegisterMethods(*spec::ReadEmbedded());
  ASSERT_TRUE(methods.has_value()) << methods.error().message();
  std::size_t sent = 0;
  for (const auto& m : *methods) {
    std::string http = text::LowerTrimmed(m.HTTPMethod);
    // Methods marked "local" have no HTTP request to send, so there is no route to test.
    if (http == "local") continue;
    auto service = client::ServiceTable().find(m.Service);
    ASSERT_NE(service, client::ServiceTable().end()) << m.Service;
    // Path parameters ("{taskId}") get a value.
    std::string path = service->second.BasePath;
    // Copies the path and replaces each braced name with "1": "/task/{taskId}/log" becomes
    // "/task/1/log". Setting i to the closing brace lets the loop's ++i continue right after it.
    for (std::size_t i = 0; i < m.Path.size(); ++i) {
      if (m.Path[i] != '{') {
        path += m.Path[i];
        continue;
      }
      path += "1";
      i = m.Path.find('}', i);
    }
    SCOPED_TRACE(m.Service + " " + m.Resource + " " + m.Name + ": " + http + " " + path);
    httplib::Headers h{{"token", token}};
    // Anything other than "get" is sent as a POST with an empty JSON object, so handlers have to
    // answer 200 even without arguments.
    auto r = http == "get" ? client_->Get(path.c_str(), h)
                           : client_->Post(path.c_str(), h, "{}", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    ++sent;
  }
  // Keeps the test from passing on an empty catalogue or on one where nearly everything was
  // skipped.
  EXPECT_GT(sent, 100u);
}

TEST_F(SandboxServer, LoginsSelectAndSwitchTenants) {
  // A wrong password is refused; the single-tenant account signs in at once.
  auto bad =
      Post("/api/user/outside/multi/pc/login_new", R"({"account":"demo","password":"wrong"})");
  // These login answers carry their outcome in the body's status field: 1001 for a wrong password,
  // 0 for success, 2014 when a tenant must be chosen.
  EXPECT_EQ(bad.at("status").as_int64(), 1001);
  auto solo = Post("/api/user/outside/multi/pc/login_new",
                   R"({"account":"solo","password":"sandbox-pass"})");
  EXPECT_EQ(solo.at("status").as_int64(), 0);
  EXPECT_EQ(solo.at("data").at("userId").as_string(), "uA002");

  // An SSO code of the two-tenant account asks for a tenant (2014); entering the second one
  // gives a token for that tenant's data.
  auto code = Post("/__sandbox/sso/code", R"({"account":"demo"})");
  auto select = Post("/api/user/outside/sso/oauth2/login_new",
                     R"({"tenantId":"2000000000000000001","code":")" +
                         std::string(code.at("code").as_string()) + R"("})");
  // The request already names a tenant, yet the account belongs to two, so the answer is still a
  // selection and not a token.
  ASSERT_EQ(select.at("status").as_int64(), 2014);
  const auto& list = select.at("data").at("tenantList").as_array();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0].at("currentLoginTenant").as_bool());
  std::string tempToken(select.at("data").at("tempToken").as_string());
  // The tempCode picks the tenant and the tempToken, sent as tempCodeKey, ties it to this
  // selection. Index 1 is the tenant that is not marked as current.
  std::string enter = R"({"tempCode":")" + std::string(list[1].at("tempCode").as_string()) +
                      R"(","tempCodeKey":")" + tempToken + R"("})";
  auto entered = Post("/api/user/outside/multi/login_new", enter);
  ASSERT_EQ(entered.at("status").as_int64(), 0);
  std::string tokenB(entered.at("data").at("token").as_string());
  // Repeats the very same body, so it has to follow the successful call; 1004 shows that the first
  // use consumed the code.
  EXPECT_EQ(Post("/api/user/outside/multi/login_new", enter).at("status").as_int64(), 1004)
      << "a selection code is single-use";
  auto tasks = Post("/api/elasticsearch/outside/es/task/search", R"({"page":1,"pageSize":1})",
                    {{"token", tokenB}});
  // The TKB prefix tells this tenant's task numbers from the TKA ones that a default token finds
  // in SearchesPageAndCount.
  EXPECT_EQ(tasks.at("result").at("content").at(0).at("taskNo").as_string(), "TKB00000001");

  // Switching back needs the candidate list and the password.
  auto candidates = Get("/api/user/outside/multi/is", {{"token", tokenB}});
  ASSERT_EQ(candidates.at("status").as_int64(), 0);
  EXPECT_TRUE(candidates.at("data").at("isMulti").as_bool());
  const auto& cl = candidates.at("data").at("tenantList").as_array();
  // The current mark has moved to the second tenant, following the token that was sent.
  EXPECT_TRUE(cl[1].at("currentLoginTenant").as_bool());
  // Left open inside the password string, so each attempt below appends its own password and the
  // closing quote and brace.
  std::string sw =
      R"({"tempCode":")" + std::string(cl[0].at("tempCode").as_string()) + R"(","tempCodeKey":")" +
      std::string(candidates.at("data").at("tempToken").as_string()) + R"(","password":")";
  EXPECT_EQ(Post("/api/user/outside/multi/switch_new", sw + R"(bad"})", {{"token", tokenB}})
                .at("status")
                .as_int64(),
            1001);
  // Reuses the codes of the refused attempt: a wrong password must not use them up.
  auto switched =
      Post("/api/user/outside/multi/switch_new", sw + R"(sandbox-pass"})", {{"token", tokenB}});
  ASSERT_EQ(switched.at("status").as_int64(), 0);
  // The user ID belongs to the tenant: demo is uA001 in the one switched back to.
  EXPECT_EQ(switched.at("data").at("userId").as_string(), "uA001");
  std::string tokenA(switched.at("data").at("token").as_string());
  auto check = Get("/api/user/outside/checkToken?token=" + tokenA);
  EXPECT_TRUE(check.at("data").at("valid").as_bool());
}

TEST_F(SandboxServer, SearchesPageAndCount) {
  httplib::Headers h{{"token", Token()}};
  struct Case {
    std::string path, body;
    std::string listKey, totalKey;
    std::size_t wantRows;
    std::int64_t wantTotal;
  };
  // With 23 tasks and 10 per page, page 3 holds the last 3 and page 4 is empty while still
  // reporting 23. Event page 2 of size 5 holds 5 of 12. A pageSize of 0 returns all 7 spare parts
  // instead of none.
  std::vector<Case> cases = {
      {"/api/elasticsearch/outside/es/task/search", R"({"page":1,"pageSize":10})", "content",
       "totalElements", 10, 23},
      {"/api/elasticsearch/outside/es/task/search", R"({"page":3,"pageSize":10})", "content",
       "totalElements", 3, 23},
      {"/api/elasticsearch/outside/es/task/search", R"({"page":4,"pageSize":10})", "content",
       "totalElements", 0, 23},
      {"/api/elasticsearch/outside/es/task/search", R"({"keyword":"TKA00000007"})", "content",
       "totalElements", 1, 1},
      {"/event/list/page?isOrderList=false", R"({"pageNum":2,"pageSize":5})", "list", "total", 5,
       12},
      {"/api/elasticsearch/outside/es/customer/searchList", R"({"pageNum":1,"pageSize":50})",
       "list", "total", 9, 9},
      {"/partV2/category/listData", R"({"pageNum":1,"pageSize":0})", "list", "total", 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + c.body);
    auto v = Post(c.path, c.body, h);
    ASSERT_TRUE(v.is_object()) << json::serialize(v);
    // Business envelopes wrap the page; the spare-part search answers bare.
    const json::value* page = &v;
    // Only the outer object is searched for the two keys. If neither exists, page still points at
    // v itself, which is the bare case.
    for (const char* k : {"result", "data"}) {
      if (const auto* inner = v.as_object().if_contains(k)) page = inner;
    }
    EXPECT_EQ(page->at(c.listKey).as_array().size(), c.wantRows);
    EXPECT_EQ(page->at(c.totalKey).to_number<std::int64_t>(), c.wantTotal);
  }
  // IDs above 2^53 survive the round trip: the ID a search reports finds the detail.
  auto parts = Post("/partV2/category/listData", R"({"pageNum":1,"pageSize":1})", h);
  // Boost.JSON stores a parsed number as signed when it fits, so as_uint64 could throw here;
  // to_number accepts either kind.
  std::uint64_t id = parts.at("list").at(0).at("id").to_number<std::uint64_t>();
  // Checks that the data really tests precision: beyond 9007199254740992 a double can no longer
  // hold every integer, so a detour through one could change the ID.
  EXPECT_GT(id, 1ULL << 53);
  auto detail = Get("/partV2/category/get?id=" + std::to_string(id), h);
  EXPECT_EQ(detail.at("id").to_number<std::uint64_t>(), id);
}

TEST_F(SandboxServer, WritesAreVisibleToReads) {
  httplib::Headers h{{"token", Token()}};
  // The created name must not occur in the generated customers, because the search below expects
  // exactly one hit.
  auto created =
      Post("/customer/create", R"({"name":"新客户","lmName":"甲","lmPhone":"13800000000"})", h);
  ASSERT_TRUE(created.at("success").as_bool()) << json::serialize(created);
  std::string id(created.at("data").at("id").as_string());
  auto found =
      Post("/api/elasticsearch/outside/es/customer/searchList", R"({"keyword":"新客户"})", h);
  ASSERT_EQ(found.at("result").at("total").as_int64(), 1);
  EXPECT_EQ(found.at("result").at("list").at(0).at("id").as_string(), id);

  auto task = Post("/api/elasticsearch/outside/es/task/search", R"({"page":1,"pageSize":1})", h);
  std::string taskId(task.at("result").at("content").at(0).at("id").as_string());
  // Sends only the ID and the changed field, then reads the task back through a different
  // endpoint, so the write has to reach the shared data.
  auto edit = Post("/api/task/outside/pc/task/edit",
                   R"({"task":{"id":")" + taskId + R"(","description":"改过了"}})", h);
  ASSERT_TRUE(edit.at("success").as_bool()) << json::serialize(edit);
  auto detail = Get("/task/viewV2/init?id=" + taskId, h);
  EXPECT_EQ(detail.at("data").at("initJson").at("task").at("description").as_string(), "改过了");

  // An unknown ID is reported inside the body as success false with code 404. Get drops the HTTP
  // status, so nothing is claimed about it here.
  auto missing = Get("/task/viewV2/init?id=00000000-0000-4000-8000-000000000000", h);
  EXPECT_FALSE(missing.at("success").as_bool());
  EXPECT_EQ(missing.at("code").as_int64(), 404);
}

TEST_F(SandboxServer, AuthorizationSessionsAreDecidedOnce) {
  // The angle brackets are there on purpose: the approval page shows this header and must escape
  // it.
  httplib::Headers ua{{"User-Agent", "qor-cli <test>"}};
  auto prepared = Post("/api/user/outside/auth/session/prepare", "{}", ua);
  ASSERT_EQ(prepared.at("status").as_int64(), 0);
  std::string id(prepared.at("data").at("requestId").as_string());
  std::string url(prepared.at("data").at("authorizeUrl").as_string());
  EXPECT_EQ(url, server_->url() + "/cli/authorize?requestId=" + id);
  std::string poll = "/api/user/outside/auth/session/poll?requestId=" + id;
  EXPECT_EQ(Get(poll).at("data").at("state").as_string(), "pending");

  // Cuts the server's address off the URL, since the client is already bound to the host and wants
  // only the path and query.
  auto page = client_->Get(url.substr(server_->url().size()).c_str());
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("qor-cli &lt;test&gt;"), std::string::npos) << "shown escaped";
  EXPECT_NE(page->body.find("value=\"approve\""), std::string::npos);
  EXPECT_NE(page->body.find("value=\"deny\""), std::string::npos);

  // "latest" stands in place of a session ID and means this session, the only one prepared so far.
  auto approved = Post("/__sandbox/sessions/latest/approve", R"({"account":"solo"})");
  EXPECT_EQ(approved.at("state").as_string(), "approved");
  // The waiting side learns of the decision, and receives its token, through the same poll address
  // that said "pending" before.
  auto done = Get(poll).at("data");
  EXPECT_EQ(done.at("state").as_string(), "approved");
  EXPECT_EQ(done.at("userId").as_string(), "uA002");
  std::string token(done.at("token").as_string());
  EXPECT_TRUE(Get("/api/user/outside/checkToken?token=" + token).at("data").at("valid").as_bool());
  // A decision is final: denying after approval is a conflict, 409, and not a change of mind.
  auto again =
      client_->Post(("/__sandbox/sessions/" + id + "/deny").c_str(), "{}", "application/json");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 409);

  // The page's own form denies a second session.
  auto second = Post("/api/user/outside/auth/session/prepare", "{}");
  std::string id2(second.at("data").at("requestId").as_string());
  // %7C is an encoded "|", so the identity field carries account and tenant ID as
  // "demo|2000000000000000001". The form is URL-encoded, unlike the JSON admin call above.
  auto form = client_->Post(
      "/cli/authorize", "requestId=" + id2 + "&identity=demo%7C2000000000000000001&decision=deny",
      "application/x-www-form-urlencoded");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 200);
  EXPECT_EQ(Get("/api/user/outside/auth/session/poll?requestId=" + id2).at("data").at("state"),
            "denied");
}

TEST_F(SandboxServer, AuthorizationSessionsExpire) {
  Options o;
  o.sessionTTLSeconds = 7;
  // Replaces the server that SetUp started, since the lifetime is an option given at construction.
  // The odd value 7 makes it recognisable in expiresIn.
  Start(o);
  auto prepared = Post("/api/user/outside/auth/session/prepare", "{}");
  EXPECT_EQ(prepared.at("data").at("expiresIn").as_int64(), 7);
  std::string id(prepared.at("data").at("requestId").as_string());
  std::string poll = "/api/user/outside/auth/session/poll?requestId=" + id;
  EXPECT_EQ(Get(poll).at("data").at("state"), "pending");
  // The admin interface ends the session's lifetime instead of the test waiting it out.
  auto expired =
      client_->Post(("/__sandbox/sessions/" + id + "/expire").c_str(), "{}", "application/json");
  ASSERT_TRUE(expired);
  EXPECT_EQ(expired->status, 200) << expired->body;
  EXPECT_EQ(Get(poll).at("data").at("state"), "expired");
  // Expiry closes a session just as a decision does, so both a late approval and a second expiry
  // get 409.
  for (const char* decision : {"approve", "expire"}) {
    SCOPED_TRACE(decision);
    auto late = client_->Post(("/__sandbox/sessions/" + id + "/" + decision).c_str(), "{}",
                              "application/json");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 409) << late->body;
  }
}

TEST_F(SandboxServer, InjectsFaultsForTheNextRequests) {
  httplib::Headers h{{"token", Token()}};
  struct Case {
    std::string fault;
    int wantStatus;  // 0: the transfer fails
    std::string wantBody;
    bool wantJSON;
  };
  // The faults replace the status, spoil or empty the body, cut it short, or only delay it; the
  // delayed answer must still be valid JSON. The path may end in * to cover everything below a
  // prefix.
  std::vector<Case> cases = {
      {R"({"path":"/task/type","status":503})", 503, "", true},
      {R"({"path":"/task/type","body":"malformed"})", 200, "", false},
      {R"({"path":"/task/type","body":"empty"})", 200, "", false},
      {R"({"path":"/task/*","body":"truncated"})", 0, "", false},
      {R"({"path":"/task/type","delayMs":150,"method":"GET"})", 200, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    auto added = client_->Post("/__sandbox/faults", c.fault, "application/json");
    ASSERT_TRUE(added);
    ASSERT_EQ(added->status, 201) << added->body;
    auto r = client_->Get("/task/type", h);
    if (c.wantStatus == 0) {
      // A cut-off answer may surface as a failed transfer or as a body shorter than Content-Length
      // announces; both count. The test of r comes first because there is no response to read
      // after a failure.
      EXPECT_FALSE(r && r->body.size() == std::stoul(r->get_header_value("Content-Length")));
    } else {
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, c.wantStatus);
      EXPECT_EQ(text::ParseJSON(r->body).has_value(), c.wantJSON) << r->body;
    }
    // The journal names the fault the request met (a delay leaves no other trace).
    auto journal = Get("/__sandbox/journal").at("requests").as_array();
    // The last entry is the faulted request, as the admin calls around it are not journaled.
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().at("path"), "/task/type");
    // A missing "fault" key becomes JSON null, so the comparison fails with a readable message
    // instead of an exception from at().
    EXPECT_EQ(journal.back().as_object().if_contains("fault") != nullptr
                  ? journal.back().at("fault")
                  : json::value(),
              text::ParseJSON(added->body)->at("id"));
    // The fault was for one request only.
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    auto next = client_->Get("/task/type", h);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
    EXPECT_TRUE(text::ParseJSON(next->body).has_value());
  }
  // This path lacks the leading slash that the accepted faults have, and must be refused when
  // added, not stored as a fault that never matches.
  auto refused =
      client_->Post("/__sandbox/faults", R"({"path":"task","status":500})", "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
}

TEST_F(SandboxServer, ExecLogChecksTheSecret) {
  std::string token = Token();
  std::string report = R"({"command":"qor-cli task search","success":true,"exitCode":0})";
  struct Case {
    std::string secret;
    int want;
  };
  // The wrong secret differs from the right one only in its last character, so a comparison of
  // just the beginning would be noticed. The token is valid each time, which is why the refusals
  // are 403 and not 401.
  std::vector<Case> cases = {{"", 403}, {"secret-for-tests-2", 403}, {kSecret, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secret);
    httplib::Headers h{{"token", token}};
    if (!c.secret.empty()) h.emplace("X-Cli-Secret", c.secret);
    auto r = client_->Post("/api/voice/outside/cli/execLog", h, report, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.want);
  }
  auto reports = Get("/__sandbox/execlog").at("reports").as_array();
  // Three posts were made but only the accepted one is stored.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].at("report").at("command").as_string(), "qor-cli task search");
  // The user comes from the token; the report itself names none.
  EXPECT_EQ(reports[0].at("userId").as_string(), "uA001");
  auto journal = Get("/__sandbox/journal").at("requests").as_array();
  EXPECT_EQ(journal.back().at("headers").at("X-Cli-Secret").as_string(), "secr****");
}

TEST(SandboxOptions, ParseOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string wantError;
    int wantPort = 0;
    std::int64_t wantTasks = 120;
  };
  // Values may follow a flag as the next argument or after "=". Port 70000 is above the highest
  // possible port, 65535. Asking for help also arrives as an error, with the message "help", so
  // the caller has to tell it from real mistakes.
  std::vector<Case> cases = {
      {{}, "", 0, 120},
      {{"--port", "8080", "--tasks=100000"}, "", 8080, 100000},
      {{"--port", "70000"}, "invalid value 70000 for --port"},
      {{"--tasks", "-1"}, "invalid value \"-1\" for --tasks"},
      {{"--tasks"}, "flag --tasks needs a value"},
      {{"--bogus", "1"}, "unknown flag \"--bogus\""},
      {{"--help"}, "help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto o = ParseOptions(c.args);
    // An empty wantError marks a row that must parse; for the others the port and task count are
    // not looked at.
    if (!c.wantError.empty()) {
      ASSERT_FALSE(o.has_value());
      EXPECT_EQ(o.error().message(), c.wantError);
      continue;
    }
    ASSERT_TRUE(o.has_value()) << o.error().message();
    EXPECT_EQ(o->port, c.wantPort);
    EXPECT_EQ(o->sizes.tasks, c.wantTasks);
  }
}

}  // namespace
}  // namespace qor::sandbox
