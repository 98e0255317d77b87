/*
 * Checks the guard in front of calls that change data: CheckSafety decides from a level and the
 * flags, DryRunRecord builds a preview, and InvokeChecked runs against a local server to show that
 * it refuses, previews or sends. Refusals are compared by message, and the server's request count
 * shows whether a call really went out.
 */
#include "kit/write_guard.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <sstream>

#include "support/TestServer.h"
#include "support/signed_in.h"

namespace qor::kit {
namespace {

using qor::testing::SignedInHome;

TEST(CheckSafety, LevelsAndFlags) {
  struct Case {
    std::string level;
    WriteFlags flags;
    std::string want;  // "" passes
  };
  const std::string write = "write service calls require --confirm-write or --dry-run";
  const std::string destructive = "destructive service calls require --yes or --dry-run";
  // The confirming flags are not interchangeable: Yes does not pass a write, nor ConfirmWrite a
  // destructive call, while DryRun passes either. A level that matches neither word exactly, such
  // as Write, needs no flag.
  std::vector<Case> cases = {
      {"read", {}, ""},
      {"write", {}, write},
      {"write", {.Yes = true}, write},
      {"write", {.ConfirmWrite = true}, ""},
      {"write", {.DryRun = true}, ""},
      {"destructive", {}, destructive},
      {"destructive", {.ConfirmWrite = true}, destructive},
      {"destructive", {.Yes = true}, ""},
      {"destructive", {.DryRun = true}, ""},
      {"Write", {}, ""},  // compared exactly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    auto r = CheckSafety(c.level, c.flags, "service calls");
    if (c.want.empty()) {
      EXPECT_TRUE(r.has_value());
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message(), c.want);
    }
  }
}

// One record, two spellings of its keys: the program's own snake_case and the service's
// camelCase; a key without an underscore is the same in both.
TEST(DryRunRecord, KeyStyles) {
  std::initializer_list<std::pair<std::string_view, boost::json::value>> fields = {
      {"http_method", "POST"}, {"resource", "bom"}, {"body", nullptr}};
  // The dry-run mark is not among the fields: DryRunRecord puts it first and keeps the others in
  // the order given. In camel style http_method becomes httpMethod; the values stay the same.
  EXPECT_EQ(boost::json::serialize(DryRunRecord(KeyStyle::Snake, fields)),
            R"({"dry_run":true,"http_method":"POST","resource":"bom","body":null})");
  EXPECT_EQ(boost::json::serialize(DryRunRecord(KeyStyle::Camel, fields)),
            R"({"dryRun":true,"httpMethod":"POST","resource":"bom","body":null})");
}

TEST(InvokeChecked, RefusesPreviewsOrSends) {
  constexpr const char* kPath = "/api/paas/outside/pc/formContent/deleteBatch";
  const Method kDelete{"paas", "form", "delete"};
  test::TestServer server;
  server.Reply("POST", kPath, 200, R"({"success":true,"data":{"deleted":2}})");
  SignedInHome home(server.BaseURL());
  const std::string body = R"(["FC_1","FC_2"])";

  struct Case {
    WriteFlags flags;
    std::string wantOut, wantError;
    std::size_t wantSent;
  };
  // The preview shows the path without the /api/paas prefix of kPath, a missing query as null, and
  // the body as JSON rather than as quoted text. The call that is sent prints just the data part
  // of the answer, {"deleted":2}.
  std::vector<Case> cases = {
      {{}, "", "destructive paas commands require --yes or --dry-run", 0},
      {{.ConfirmWrite = true}, "", "destructive paas commands require --yes or --dry-run", 0},
      {{.DryRun = true},
       "{\"dry_run\":true,\"service\":\"paas\",\"resource\":\"form\",\"method\":\"delete\","
       "\"http_method\":\"POST\",\"path\":\"/outside/pc/formContent/deleteBatch\",\"query\":null,"
       "\"body\":[\"FC_1\",\"FC_2\"]}\n",
       "",
       0},
      {{.Yes = true}, "{\"deleted\":2}\n", "", 1},
  };
  // The server lives through the whole loop and its requests add up, so wantSent is summed: the
  // expected counts run 0, 0, 0, 1.
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wantOut + c.wantError);
    std::ostringstream out, err;
    cmdutil::Factory f({.out = &out, .err = &err, .outputFormat = "raw"}, home.Env());
    auto r = InvokeChecked(f, kDelete, std::nullopt, body, c.flags, "paas commands");
    if (c.wantError.empty()) {
      ASSERT_TRUE(r.has_value()) << r.error().message();
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message(), c.wantError);
    }
    EXPECT_EQ(out.str(), c.wantOut);
    sent += c.wantSent;
    EXPECT_EQ(server.Requests("POST", kPath).size(), sent);
  }
  EXPECT_EQ(server.Requests("POST", kPath).back().body, body);
}

}  // namespace
}  // namespace qor::kit
