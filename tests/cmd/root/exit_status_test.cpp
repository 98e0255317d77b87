// The exit status of a command that fails on a service answer, whatever context the command
// wraps the error in.
#include <gtest/gtest.h>

#include "client/api_client.h"
#include "errors/payloads.h"
#include "support/TestServer.h"

namespace qor {
namespace {

TEST(ExitStatusFor, ServiceAnswers) {
  test::TestServer server;
  struct Case {
    std::string service;
    int status;
    std::string body;
    std::string wantMessage;
    int wantExit;
  };
  std::vector<Case> cases = {
      {"task", 401, R"({"message":"expired"})", R"(http 401: {"message":"expired"})", 41},
      {"task", 403, " denied \n", "http 403: denied", 41},
      {"user", 401, "", "http 401: ", 41},
      {"task", 400, "bad", "http 400: bad", 1},
      {"task", 402, "pay", "http 402: pay", 1},
      {"task", 404, "", "http 404: ", 1},
      {"paas", 500, "boom", "http 500: boom", 1},
      // Envelope failures inside a 200 answer are never status errors, whatever their code.
      {"task", 200, R"({"success":false,"code":401,"message":"expired"})",
       "task api error [401]: expired", 1},
      {"task", 200, R"({"success":false,"code":0,"status":403,"message":" denied "})",
       "task api error [403]: denied", 1},
      {"user", 200, R"({"status":403,"message":"no"})", "user api error [403]: no", 1},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service + " " + std::to_string(c.status) + " " + c.body);
    auto client = client::ClientForServiceUnwrap(c.service, server.BaseURL(), "tok");
    ASSERT_TRUE(client.has_value());
    std::string path = "/case/" + std::to_string(i++);
    std::string servedPath = (c.service == "user"   ? "/api/user"
                              : c.service == "paas" ? "/api/paas"
                                                    : "") +
                             path;
    server.Reply("POST", servedPath, c.status, c.body);
    auto got = client->Do(client::Background(), "POST", path, {}, "{}");
    ASSERT_FALSE(got.has_value()) << *got;
    EXPECT_EQ(got.error().message(), c.wantMessage);
    // As a command hands it up: the call's context, then the command's.
    Error wrapped = Wrap(Wrap(got.error(), "search tasks"), "task search");
    for (const Error* e : {&got.error(), &wrapped}) {
      EXPECT_EQ(ExitStatusFor(*e), c.wantExit) << e->message();
    }
  }
}

}  // namespace
}  // namespace qor
