/*
 * Checks how an answer that offers several tenants becomes one session. The choosing step runs
 * first, with string streams in place of a terminal; then come the calls that post the chosen code
 * to a local TestServer with canned replies. The chosen entry's TempCode travels to the server
 * together with the temporary token that came with the list, and the entry's name ends up in the
 * session. Request bodies are compared as exact text, so key order and spacing count.
 */
#include "auth/tenant.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/TestServer.h"

namespace qor::auth {
namespace {

using client::TenantChoice;
using test::TestServer;

// The digit in each TempCode is the entry's position counted from 1, so a test can tell from the
// code which entry was taken. Beta carries the current mark, so a default of 2 can't be mistaken
// for simply taking the first entry.
std::vector<TenantChoice> threeTenants() {
  return {{"", "Alpha", "c1", false}, {"", "Beta", "c2", true}, {"", "Straße", "c3", false}};
}

TEST(chooseTenant, ByIndexNameOrAnswer) {
  struct Case {
    std::string name;
    std::vector<TenantChoice> list;
    std::string tenantName;
    // Counts from 1; 0 means that no index was given, and then the name or the input decides.
    int index;
    std::string input;
    std::string want;  // chosen TempCode
    std::string wantError{};
  };
  // An index goes before a name, and a name before the typed answer. Index 3 gives c3, while 5
  // fails instead of falling back to a question. Only rows with neither index nor name can reach
  // the input, where blanks around the number are dropped, so " 3 \n" gives c3 as well.
  std::vector<Case> cases = {
      {"index", threeTenants(), "", 3, "", "c3"},
      {"index wins over name", threeTenants(), "Alpha", 2, "", "c2"},
      {"index out of range", threeTenants(), "", 5, "", "", "tenant index out of range: 5"},
      {"name ignores case", threeTenants(), "  alpha ", 0, "", "c1"},
      {"name with Unicode case folding", threeTenants(), "STRASSE", 0, "", "c3"},
      {"unknown name", threeTenants(), "Gamma", 0, "", "", "tenant not found: Gamma"},
      {"blank answer takes current", threeTenants(), "", 0, "\n", "c2"},
      {"end of input takes current", threeTenants(), "", 0, "", "c2"},
      {"answer by number", threeTenants(), "", 0, " 3 \n", "c3"},
      {"answer out of range", threeTenants(), "", 0, "4\n", "", "invalid tenant selection: 4"},
      {"answer not a number", threeTenants(), "", 0, "x1\n", "", "invalid tenant selection: x1"},
      {"one entry needs no answer", {{"", "Solo", "c9", false}}, "", 0, "junk\n", "c9"},
      {"empty list", {}, "", 0, "", "", "tenant list is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    std::ostringstream out;
    auto got = chooseTenant(c.list, c.tenantName, c.index, &in, &out);
    if (!c.wantError.empty()) {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().message(), c.wantError);
      continue;
    }
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(got->TempCode, c.want);
  }
  // Runs apart from the table because the prompt text itself is compared here. The number in
  // brackets is the position of the current entry, which the blank line accepts.
  std::istringstream in("\n");
  std::ostringstream out;
  ASSERT_TRUE(chooseTenant(threeTenants(), "", 0, &in, &out).has_value());
  EXPECT_EQ(out.str(),
            "Choose a tenant:\n  1. Alpha\n  2. Beta [current]\n  3. Straße\n"
            "Enter tenant number [2]: ");
}

// The tenants of a sign-in answer are listed with their control characters as escapes.
TEST(chooseTenant, ListShowsControlsAsEscapes) {
  std::istringstream in("2\n");
  std::ostringstream out;
  // Neither entry is marked current, so the prompt offers 1 as its default.
  auto got = chooseTenant({{"", "A\x1b]0;pwned\x07", "c1", false}, {"", "B\x1b[2J", "c2", false}},
                          "", 0, &in, &out);
  ASSERT_TRUE(got.has_value()) << got.error().message();
  EXPECT_EQ(got->TempCode, "c2");
  EXPECT_EQ(out.str(),
            "Choose a tenant:\n  1. A\\x1b]0;pwned\\a\n  2. B\\x1b[2J\n"
            "Enter tenant number [1]: ");
}

TEST(resolveLoginResult, EntersChosenTenant) {
  TestServer server;
  server.Reply("POST", "/api/user/outside/multi/login_new", 200,
               R"({"status":0,"data":{"token":"T2","userId":"u","language":"en"}})");
  client::UserAPI api(client::NewHTTPClient(server.BaseURL() + "/api/user", ""));
  client::LoginResult answer;
  answer.TenantSelect = std::make_shared<client::LoginSelectTenant>();
  answer.TenantSelect->TenantList = threeTenants();
  // Comes back as tempCodeKey in the posted body, next to the tempCode of the entry picked by the
  // answer "1".
  answer.TenantSelect->TempToken = "key";
  std::istringstream in("1\n");
  std::ostringstream out;
  auto session = resolveLoginResult(client::Background(), &api, &answer, &in, &out);
  ASSERT_TRUE(session.has_value()) << session.error().message();
  EXPECT_EQ(session->Token, "T2");
  EXPECT_EQ(session->TenantName, "Alpha");
  EXPECT_EQ(session->TenantID, "");
  EXPECT_EQ(server.Journal().back().body, R"({"tempCode":"c1","tempCodeKey":"key"})");

  // An answer with neither token nor selection and a null answer both fail, each with its own
  // message.
  client::LoginResult nothing;
  auto empty = resolveLoginResult(client::Background(), &api, &nothing, &in, &out);
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().message(), "login result did not contain token or tenant selection");
  auto none = resolveLoginResult(client::Background(), &api, nullptr, &in, &out);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().message(), "login result is empty");
}

TEST(resolveLoginResult, StopsAServiceThatAsksForeverWithoutEnd) {
  TestServer server;
  // Status 2014 makes the reply another tenant selection instead of a session, and the same reply
  // comes for each post, so only a limit on the rounds ends the loop.
  server.Reply("POST", "/api/user/outside/multi/login_new", 200,
               R"({"status":2014,"data":{"tenantList":[{"tenantName":"A","tempCode":"c"}]}})");
  client::UserAPI api(client::NewHTTPClient(server.BaseURL() + "/api/user", ""));
  client::LoginResult answer;
  answer.TenantSelect = std::make_shared<client::LoginSelectTenant>();
  // A single entry is taken without asking, so null streams are enough.
  answer.TenantSelect->TenantList = {{"", "A", "c", false}};
  auto session = resolveLoginResult(client::Background(), &api, &answer, nullptr, nullptr);
  ASSERT_FALSE(session.has_value());
  EXPECT_EQ(session.error().message(), "too many tenant selections in login answer");
}

TEST(SwitchTenant, PostsChoiceWithPassword) {
  TestServer server;
  // The names B and b are equal when case is ignored. Asking for "b" gives c2 and not the exact
  // match c3, because the first entry that matches wins.
  server.Reply("GET", "/api/user/outside/multi/is", 200,
               R"({"status":0,"data":{"tenantList":[{"tenantName":"A","tempCode":"c1"},)"
               R"({"tenantName":"B","tempCode":"c2"},{"tenantName":"b","tempCode":"c3"}],)"
               R"("tempToken":"tt","isMulti":true}})");
  server.Reply("POST", "/api/user/outside/multi/switch_new", 200,
               R"({"status":0,"data":{"token":"T3","userId":"u3"}})");
  client::UserAPI api(client::NewHTTPClient(server.BaseURL() + "/api/user", "old"));
  auto session =
      SwitchTenant(client::Background(), &api, "pw", "b", 0, nullptr, nullptr);  // first match
  ASSERT_TRUE(session.has_value()) << session.error().message();
  EXPECT_EQ(session->TenantName, "B");
  EXPECT_EQ(server.Journal().back().body,
            R"({"tempCode":"c2","tempCodeKey":"tt","password":"pw"})");
  // A password of blanks counts as missing, although index 1 is a valid choice.
  auto blank = SwitchTenant(client::Background(), &api, " ", "", 1, nullptr, nullptr);
  ASSERT_FALSE(blank.has_value());
  EXPECT_EQ(blank.error().message(), "password is required for tenant switch");

  // Takes the place of the earlier reply for this route, so the same switch now meets a refusal
  // whose code and message appear in the error.
  server.Reply("POST", "/api/user/outside/multi/switch_new", 200,
               R"({"status":1001,"message":"密码错误"})");
  auto wrong = SwitchTenant(client::Background(), &api, "bad", "", 1, nullptr, nullptr);
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error().message(), "user api error [1001]: 密码错误");
}

TEST(sessionFromSuccess, CopiesFieldsAndTrimsTenant) {
  // Only the tenant's id and name lose their outer blanks; the token keeps them, since it is
  // copied as received.
  client::LoginSuccess s{" T ", "v", "u", "e", "zh"};
  auto session = sessionFromSuccess(&s, " t1 ", " N ");
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->Token, " T ");
  EXPECT_EQ(session->QorVersion, "v");
  EXPECT_EQ(session->QorEnv, "e");
  EXPECT_EQ(session->DisplayName, "");
  EXPECT_EQ(session->TenantID, "t1");
  EXPECT_EQ(session->TenantName, "N");
  EXPECT_FALSE(sessionFromSuccess(nullptr, "", "").has_value());
}

}  // namespace
}  // namespace qor::auth
