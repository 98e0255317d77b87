#include "client/api_client.h"

#include <gtest/gtest.h>

#include "errors/payloads.h"
#include "support/TestServer.h"

namespace qor::client {
namespace {

using test::TestServer;

TEST(APIClient, ClientForService) {
  TestServer server;
  const std::string answer = R"({"success":true,"result":{"b":1,"a":2}})";
  for (const char* path : {"/task/x", "/api/paas/form/x", "/api/user/x", "/event/x"}) {
    server.Reply("POST", path, 200, answer);
  }
  server.Reply("POST", "/api/user/x", 200, R"({"status":0,"data":{"b":1,"a":2}})");

  struct Case {
    std::string service;
    std::string path;
    bool raw = false;
    std::string wantPath{};
    std::string want{};
    std::string wantError{};
  };
  std::vector<Case> cases = {
      {"task", "/task/x", false, "/task/x", R"({"a":2,"b":1})"},
      {" TASK ", "/task/x", false, "/task/x", R"({"a":2,"b":1})"},
      {"Task", "task/x", true, "/task/x", R"({"result":{"a":2,"b":1},"success":true})"},
      {"paas", "/form/x", false, "/api/paas/form/x", R"({"a":2,"b":1})"},
      {"user", "/x", false, "/api/user/x", R"({"a":2,"b":1})"},
      {"event", "/event/x", false, "/event/x", R"({"a":2,"b":1})"},
      {"order", "/x", false, "", "", R"(unsupported service "order")"},
      {" Order\n", "/x", true, "", "", R"(unsupported service " Order\n")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service);
    auto client = c.raw ? ClientForServiceRaw(c.service, server.BaseURL() + "/ ", " tok ")
                        : ClientForServiceUnwrap(c.service, " " + server.BaseURL() + "//", "tok");
    if (!c.wantError.empty()) {
      ASSERT_FALSE(client.has_value());
      EXPECT_EQ(client.error().message(), c.wantError);
      continue;
    }
    ASSERT_TRUE(client.has_value()) << client.error().message();
    auto got = client->Do(Background(), "POST", c.path, {}, R"({"q":1})");
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(*got, c.want);
    auto last = server.Journal().back();
    EXPECT_EQ(last.path, c.wantPath);
    EXPECT_EQ(last.Header("token"), "tok");
    EXPECT_EQ(last.body, R"({"q":1})");
  }
}

TEST(APIClient, DoErrors) {
  TestServer server;
  server.Reply("GET", "/task/denied", 200,
               R"({"success":false,"code":0,"status":403,"message":" denied "})");
  server.Reply("GET", "/task/forbidden", 403, R"({"message":"no access"})");
  server.Reply("GET", "/task/broken", 500, "");
  struct Case {
    std::string path;
    std::string wantError;
    int wantExit;
  };
  std::vector<Case> cases = {
      {"/task/denied", "task api error [403]: denied", 1},
      {"/task/forbidden", R"(http 403: {"message":"no access"})", 41},
      {"/task/broken", "http 500: ", 1},
  };
  auto client = ClientForServiceUnwrap("task", server.BaseURL(), "tok").value();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto got = client.Do(Background(), "GET", c.path, {}, {});
    ASSERT_FALSE(got.has_value()) << *got;
    EXPECT_EQ(got.error().message(), c.wantError);
    EXPECT_EQ(ExitStatusFor(got.error()), c.wantExit);
  }
  auto journal = server.Journal();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal.front().remotePort, journal.back().remotePort);

  APIClient empty;
  auto got = empty.Do(Background(), "GET", "/x", {}, {});
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message(), "http client is nil");
}

}  // namespace
}  // namespace qor::client
