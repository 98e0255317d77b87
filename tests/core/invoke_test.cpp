/*
 * Runs InvokeRaw against a TestServer with prepared replies and compares both the payload text it
 * returns and the request the server recorded. One table holds calls that end with a payload, the
 * other calls that fail or end without one. The server's address reaches the code through a
 * sys::Environment value, so the tests set no process variable. The cases of a test share one
 * server whose journal keeps growing, so each case notes the journal size before its call and
 * checks the growth afterwards.
 */
#include "core/invoke.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/TestServer.h"

namespace qor::core {
namespace {

using test::TestServer;

// Sets the four fields that the cases vary and leaves the others at their defaults. With an empty
// envelope the task cases expect the content of "result".
registry::RegisteredMethod method(std::string service, std::string http, std::string path,
                                  std::string envelope = "") {
  registry::RegisteredMethod m;
  m.Service = std::move(service);
  m.HTTPMethod = std::move(http);
  m.Path = std::move(path);
  m.Output.Envelope = std::move(envelope);
  return m;
}

TEST(InvokeRaw, SendsAndUnwraps) {
  TestServer server;
  // The id is 2^53 + 1, which a double cannot hold: a detour through one would give
  // 9007199254740992.
  const std::string common = R"({"success":true,"result":{"id":9007199254740993}})";
  // Registered with its escape, the same text the journal must show. A bare slash in the value
  // would make another path.
  server.Reply("POST", "/task/ab%2Fc/progress", 200, common);
  server.Reply("GET", "/task/get", 200, common);
  server.Reply("POST", "/task/del", 200, common);
  server.Reply("GET", "/api/user/me", 200, R"({"status":0,"data":{"name":"u"}})");
  server.Reply("GET", "/api/paas/raw", 200, common);

  struct Case {
    std::string name;
    registry::RegisteredMethod m;
    std::optional<QueryValues> query;
    std::string body;
    std::string wantMethod;
    std::string wantPath;
    std::string wantQuery;
    std::string wantBody;
    std::string want;
  };
  // Paths of user and paas gain a prefix, so "/me" becomes /api/user/me, while task paths go out
  // as written. Method and envelope names may carry blanks or another case: " GET " is sent as
  // GET. The whole answer comes back with its keys sorted, "result" before "success", although the
  // reply has them the other way round.
  std::vector<Case> cases = {
      {"path parameter filled and removed from the query",
       method("task", "post", "/task/{taskId}/progress"),
       QueryValues{{"taskId", {"ab/c"}}, {"x", {"1", "2"}}}, R"({"a":1})", "POST",
       "/task/ab%2Fc/progress", "x=1&x=2", R"({"a":1})", R"({"id":9007199254740993})"},
      {"GET sends no body", method("task", " GET ", "/task/get"), QueryValues{{"k", {"v"}}},
       R"({"ignored":true})", "GET", "/task/get", "k=v", "", R"({"id":9007199254740993})"},
      {"empty method is GET", method("task", "", "/task/get"), std::nullopt, "", "GET", "/task/get",
       "", "", R"({"id":9007199254740993})"},
      {"DELETE goes out as POST", method("task", "DELETE", "/task/del"), std::nullopt, "{}", "POST",
       "/task/del", "", "{}", R"({"id":9007199254740993})"},
      {"user envelope", method("user", "GET", "/me", "user"), std::nullopt, "", "GET",
       "/api/user/me", "", "", R"({"name":"u"})"},
      {"envelope None returns the whole answer", method("paas", "GET", "/raw", " None "),
       std::nullopt, "", "GET", "/api/paas/raw", "", "",
       R"({"result":{"id":9007199254740993},"success":true})"},
  };
  config::Profile profile;
  profile.Token = "tok-1";
  sys::Environment env({{"QOR_CLI_API_BASE_URL", server.BaseURL()}});
  std::ostringstream warnings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = server.Journal().size();
    auto got = InvokeRaw(client::Background(), {profile, env, warnings}, c.m, c.query, c.body);
    ASSERT_TRUE(got.has_value()) << got.error().message();
    // The outer value tells success from error, the inner one whether there is a payload. Both
    // must hold before got is dereferenced twice.
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ(**got, c.want);
    auto journal = server.Journal();
    // Exactly one new entry makes back() the request of this case and not of an earlier one.
    ASSERT_EQ(journal.size(), before + 1);
    EXPECT_EQ(journal.back().method, c.wantMethod);
    EXPECT_EQ(journal.back().path, c.wantPath);
    EXPECT_EQ(journal.back().query, c.wantQuery);
    EXPECT_EQ(journal.back().body, c.wantBody);
    EXPECT_EQ(journal.back().Header("token"), "tok-1");
  }
  EXPECT_EQ(warnings.str(), "");
}

TEST(InvokeRaw, FailsOrSendsNothing) {
  TestServer server;
  // The HTTP status is 200, so the failure shows only in the body. Its code and message return as
  // "task api error [7]: nope".
  server.Reply("GET", "/task/x", 200, R"({"success":false,"code":7,"message":"nope"})");
  config::Profile profile;
  sys::Environment env({{"QOR_CLI_API_BASE_URL", server.BaseURL()}});
  std::ostringstream warnings;
  struct Case {
    std::string name;
    registry::RegisteredMethod m;
    std::optional<QueryValues> query;
    std::string wantError;  // empty: succeeds without a payload
    // Set only for the envelope error, which is found in the server's answer. The other cases are
    // settled before a request goes out.
    bool sends = false;
  };
  std::vector<Case> cases = {
      {"LOCAL", method("task", "local", "/x"), std::nullopt, ""},
      {"missing path parameter", method("task", "POST", "/t/{taskId}"),
       QueryValues{{"taskId", {""}}}, "taskId is required"},
      {"envelope error", method("task", "GET", "/task/x"), std::nullopt, "task api error [7]: nope",
       true},
      {"unknown method", method("task", "fetch", "/x"), std::nullopt,
       R"(unsupported http method "FETCH")"},
      {"unknown service", method("order", "GET", "/x"), std::nullopt,
       R"(unsupported service "order")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = server.Journal().size();
    auto got = InvokeRaw(client::Background(), {profile, env, warnings}, c.m, c.query, "{}");
    if (c.wantError.empty()) {
      ASSERT_TRUE(got.has_value()) << got.error().message();
      // LOCAL succeeds, yet the inner optional stays empty.
      EXPECT_FALSE(got->has_value());
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().message(), c.wantError);
    }
    EXPECT_EQ(server.Journal().size(), before + (c.sends ? 1 : 0));
  }
}

}  // namespace
}  // namespace qor::core
