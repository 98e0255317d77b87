// Commands run when a profile's stored token has gone missing: that profile is signed out, with
// a warning, and signing in or out works again without touching the configuration by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "cmd/auth/auth_home.h"
#include "config/credential_store.h"
#include "config/temp_dir.h"
#include "support/TestServer.h"
#include "support/cli.h"
#include "text/json.h"

namespace qor::cmd::auth {
namespace {

using config::testing::readAll;
using config::testing::writeAll;
using testing::kUser;

// The execution log stays on: it loads the configuration a second time, and its load must not
// repeat the warnings.
struct Home : testing::AuthHome {
  Home() {
    configName = "cfg/config.json";
    execLog = true;
  }

  std::string credentialsPath() const { return dir.file("cfg/credentials.json"); }

  // The warning for a profile whose token the credentials file lacks.
  std::string warning(const std::string& profile) const {
    return "warning: load token for profile \"" + profile +
           "\" from file store: credential ref \"" + config::tokenRef(configPath(), profile) +
           "\" was not found; sign in again with qor-cli --profile \"" + profile +
           "\" auth login\n";
  }
};

TEST(MissingCredential, EveryCommandStillRuns) {
  struct Case {
    std::string name;
    bool removeAll;  // else only the entry of "other" is gone
    std::vector<std::string> args;
    std::string wantOut;  // a part of standard output
  };
  std::vector<Case> cases = {
      {"config", true, {"config"}, "\"authenticated\": false"},
      {"token-import", true, {"auth", "token-import", "--token", "fresh-token-123"}, "fresh-"},
      {"token-import, unrelated entry gone",
       false,
       {"auth", "token-import", "--token", "fresh-token-123"},
       "fresh-"},
      {"logout", true, {"auth", "logout"}, "\"logged_out\""},
      {"login", true, {"auth", "login", "--env", "standalone"}, "\"mode\": \"oauth2\""},
      {"login, unrelated entry gone", false, {"auth", "login", "--env", "standalone"}, "oauth2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Home h;
    h.server.Reply("POST", std::string(kUser) + "/auth/session/prepare", 200,
                   R"({"status":0,"data":{"requestId":"r1","authorizeUrl":"https://a/approve"}})");
    h.server.Reply("GET", std::string(kUser) + "/auth/session/poll", 200,
                   R"({"status":0,"data":{"state":"approved","token":"login-token-456",)"
                   R"("userId":"u1","tenantId":"t1"}})");
    h.server.Reply("GET", std::string(kUser) + "/checkToken", 200,
                   R"({"status":0,"data":{"valid":true}})");
    ASSERT_EQ(h.run({"auth", "token-import", "--token", "default-token-1"}).status, 0);
    ASSERT_EQ(h.run({"--profile", "other", "auth", "token-import", "other-token-2"}).status, 0);
    if (c.removeAll) {
      std::filesystem::remove(h.credentialsPath());
    } else {
      writeAll(h.credentialsPath(), R"({"entries":{")" +
                                        config::tokenRef(h.configPath(), "default") +
                                        R"(":{"token":"default-token-1"}}})");
    }

    auto r = h.run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.wantOut), std::string::npos) << r.out;
    std::string wantWarnings = (c.removeAll ? h.warning("default") : "") + h.warning("other");
    EXPECT_TRUE(r.err.starts_with(wantWarnings)) << r.err;
    EXPECT_EQ(r.err.find("warning:", wantWarnings.size()), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("-token-"), std::string::npos) << r.err;

    // Once "default" has signed in or out, only "other" is left to warn about.
    auto next = h.run({"config"});
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, c.args.front() == "config" ? wantWarnings : h.warning("other"));
  }
}

TEST(MissingCredential, ACommandThatNeedsTheTokenAsksForASignIn) {
  Home h;
  ASSERT_EQ(h.run({"auth", "token-import", "--token", "default-token-1"}).status, 0);
  std::filesystem::remove(h.credentialsPath());
  auto r = h.run({"auth", "switch-tenant"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, h.warning("default") +
                       "Error: token is empty, run `qor-cli auth login` or `qor-cli auth "
                       "token-import` first\n");
}

}  // namespace
}  // namespace qor::cmd::auth
