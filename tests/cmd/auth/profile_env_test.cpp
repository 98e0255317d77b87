// Profiles by name (--profile, QOR_CLI_PROFILE) and a token from the environment
// (QOR_CLI_TOKEN): a named profile must exist, the variable's token is used but never stored.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::auth {
namespace {

using qor::testing::JoinArgs;
using qor::testing::RunCLI;
using qor::testing::SignedInHome;

// Runs the CLI against a local test server and judges it by exit status and output, by the token
// header of the requests in the server's journal, and by the text of the configuration and
// credentials files. Each test takes its own copy of the home's environment, sets the variables in
// question there and passes it to RunCLI. The stored tokens and the variable's token all differ,
// so the header alone tells which source a run used.
constexpr const char* kSearch = "/api/elasticsearch/outside/es/task/search";
constexpr const char* kCheckToken = "/api/user/outside/checkToken";
constexpr const char* kEnvToken = "env-secret-token-0123456789";

// A file that cannot be opened reads as an empty string, with no error.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Two signed-in profiles, "default" (current) and "work", each with its token in the
// credentials file.
struct TwoProfiles {
  // Declared before home, whose initializer calls server.BaseURL(): members are initialized in the
  // order of their declaration.
  test::TestServer server;
  SignedInHome home{server.BaseURL()};
  // A profile holds only a token_ref, and the credentials file maps that to the token: "work"
  // leads to ref-w and from there to tok-work.
  TwoProfiles() {
    home.WriteConfig(R"({"current_profile":"default","profiles":{)"
                     R"("default":{"token_ref":"ref-d","token_store":"file"},)"
                     R"("work":{"token_ref":"ref-w","token_store":"file"}}})");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a command can read it.
    std::ofstream(home.path() / ".config/qor-cli/credentials.json")
        << R"({"entries":{"ref-d":{"token":"tok-default"},"ref-w":{"token":"tok-work"}}})";
    server.Reply("POST", kSearch, 200, R"({"success":true,"code":0,"data":{"list":[]}})");
    server.Reply("GET", kCheckToken, 200, R"({"status":0,"success":true,"data":{"valid":true}})");
  }
  std::string configText() const { return slurp(home.ConfigPath()); }
  std::string credentialsText() const {
    return slurp(home.path() / ".config/qor-cli/credentials.json");
  }
};

TEST(ProfileByName, NamedProfileMustExist) {
  TwoProfiles t;
  // The outer parentheses belong to the raw string's delimiters, the inner ones to the text, which
  // is (profiles: "default", "work").
  const std::string listed = R"((profiles: "default", "work"))";
  struct Case {
    std::vector<std::string> args;
    std::string profileVar;  // QOR_CLI_PROFILE
    int wantStatus;
    std::string wantErr;    // the whole standard error
    std::string wantToken;  // the token of the search request, "" for no request
  };
  // The flag is tried both before and after the command. Only a name taken from the variable gets
  // "(from QOR_CLI_PROFILE)" in the message, and in the last row a missing profile in the variable
  // does no harm because the flag overrides it.
  std::vector<Case> cases = {
      {{"--profile", "nosuch", "task", "search"},
       "",
       1,
       "Error: profile \"nosuch\" does not exist " + listed +
           "; sign in with `qor-cli --profile \"nosuch\" auth login` to create it\n",
       ""},
      {{"config", "--profile", "nosuch"},
       "",
       1,
       "Error: profile \"nosuch\" does not exist " + listed +
           "; sign in with `qor-cli --profile \"nosuch\" auth login` to create it\n",
       ""},
      {{"task", "search"},
       "nosuch",
       1,
       "Error: profile \"nosuch\" (from QOR_CLI_PROFILE) does not exist " + listed +
           "; sign in with `qor-cli --profile \"nosuch\" auth login` to create it\n",
       ""},
      {{"api", "call", "--service", "task", "--path", "/x", "--profile", "nosuch"},
       "",
       1,
       "Error: profile \"nosuch\" does not exist " + listed +
           "; sign in with `qor-cli --profile \"nosuch\" auth login` to create it\n",
       ""},
      // The variable selects the profile; --profile wins over it; blank means the current one.
      {{"task", "search"}, "work", 0, "", "tok-work"},
      {{"task", "search"}, " work ", 0, "", "tok-work"},
      {{"--profile", "default", "task", "search"}, "work", 0, "", "tok-default"},
      {{"task", "search"}, "  ", 0, "", "tok-default"},
      {{"--profile", "work", "task", "search"}, "nosuch", 0, "", "tok-work"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args) + " QOR_CLI_PROFILE=" + c.profileVar);
    // The journal grows over the whole table, so a case is judged by the difference: a refused
    // profile adds no request, an accepted one exactly one.
    const std::size_t before = t.server.Journal().size();
    sys::Environment env = t.home.Env();
    // An empty profileVar leaves the variable alone, while "  " is really set and so tests a blank
    // value.
    if (!c.profileVar.empty()) env.Set("QOR_CLI_PROFILE", c.profileVar);
    auto r = RunCLI(c.args, env);
    EXPECT_EQ(r.status, c.wantStatus) << r.err;
    EXPECT_EQ(r.err, c.wantErr);
    auto journal = t.server.Journal();
    if (c.wantToken.empty()) {
      EXPECT_EQ(journal.size(), before);
      EXPECT_EQ(r.out, "");
    } else {
      // Stops the case unless exactly one request was added, so back() below is the request of
      // this run and not of an earlier case.
      ASSERT_EQ(journal.size(), before + 1);
      EXPECT_EQ(journal.back().Header("token"), c.wantToken);
    }
  }
}

TEST(ProfileByName, ConfigNamesTheActiveProfile) {
  TwoProfiles t;
  struct Case {
    std::vector<std::string> args;
    std::string profileVar;
    std::string want;
  };
  std::vector<Case> cases = {
      {{"config"}, "", "default"},
      {{"config"}, "work", "work"},
      {{"--profile", "default", "config"}, "work", "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args) + " QOR_CLI_PROFILE=" + c.profileVar);
    sys::Environment env = t.home.Env();
    if (!c.profileVar.empty()) env.Set("QOR_CLI_PROFILE", c.profileVar);
    auto r = RunCLI(c.args, env);
    ASSERT_EQ(r.status, 0) << r.err;
    auto record = boost::json::parse(r.out).as_object();
    EXPECT_EQ(boost::json::value_to<std::string>(record.at("profile")), c.want);
    // No row sets QOR_CLI_TOKEN, so the token comes from the credentials file whichever way the
    // profile was chosen.
    EXPECT_EQ(boost::json::value_to<std::string>(record.at("token_source")), "file");
  }
}

// The doctor command reports the missing profile as a failed check on standard output, where the
// commands above put their error on standard error.
TEST(ProfileByName, DoctorFailsForAMissingProfile) {
  TwoProfiles t;
  sys::Environment env = t.home.Env();
  env.Set("QOR_CLI_PROFILE", "nosuch");
  auto r = RunCLI({"doctor"}, env);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("✗ profile: profile \"nosuch\" (from QOR_CLI_PROFILE) does not exist "
                       "(profiles: \"default\", \"work\")"),
            std::string::npos)
      << r.out;
  env.Set("QOR_CLI_PROFILE", "work");
  // Only the profile line is checked for this run, so the results of the other checks do not
  // matter here.
  auto ok = RunCLI({"doctor"}, env);
  EXPECT_NE(ok.out.find("✓ profile: profile \"work\", environment"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("(chosen by QOR_CLI_PROFILE)"), std::string::npos) << ok.out;
}

// A sign-in creates the profile it names; the first run with it needs no such profile.
TEST(ProfileByName, SignInCreatesTheNamedProfile) {
  TwoProfiles t;
  auto r = RunCLI({"--profile", "fresh", "auth", "token-import", "tok-fresh"}, t.home.Env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(t.configText().find("\"fresh\""), std::string::npos) << t.configText();
  // The name in the configuration does not yet show that the sign-in is usable. This second run
  // does, by selecting the new profile and sending its stored token.
  sys::Environment env = t.home.Env();
  env.Set("QOR_CLI_PROFILE", "fresh");
  auto search = RunCLI({"task", "search"}, env);
  ASSERT_EQ(search.status, 0) << search.err;
  EXPECT_EQ(t.server.Journal().back().Header("token"), "tok-fresh");
}

TEST(EnvironmentToken, UsedForTheActiveProfileAndNeverStored) {
  TwoProfiles t;
  // Taken before the first run and compared after the whole table, so a change by any of the runs
  // fails the test.
  const std::string configBefore = t.configText();
  const std::string credentialsBefore = t.credentialsText();
  struct Case {
    std::vector<std::string> args;
    std::string profileVar;
    std::string wantToken;  // of the last request
  };
  std::vector<Case> cases = {
      {{"task", "search"}, "", kEnvToken},
      {{"--profile", "work", "task", "search"}, "", kEnvToken},
      {{"task", "search"}, "work", kEnvToken},
      {{"api", "call", "--service", "task", "--path", kSearch, "--method", "POST"}, "", kEnvToken},
      {{"config"}, "", kEnvToken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    sys::Environment env = t.home.Env();
    // The padding must be gone from the header: the request is expected to carry the bare token,
    // without the leading spaces and the newline.
    env.Set("QOR_CLI_TOKEN", std::string("  ") + kEnvToken + "\n");
    if (!c.profileVar.empty()) env.Set("QOR_CLI_PROFILE", c.profileVar);
    auto r = RunCLI(c.args, env);
    ASSERT_EQ(r.status, 0) << r.err;
    auto journal = t.server.Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().Header("token"), c.wantToken);
    EXPECT_EQ(r.out.find(kEnvToken), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find(kEnvToken), std::string::npos) << r.err;
  }
  EXPECT_EQ(t.configText(), configBefore);
  EXPECT_EQ(t.credentialsText(), credentialsBefore);

  sys::Environment env = t.home.Env();
  env.Set("QOR_CLI_TOKEN", kEnvToken);
  auto config = RunCLI({"config"}, env);
  ASSERT_EQ(config.status, 0) << config.err;
  // The record names the variable as the token's source, where the same profile reports "file"
  // without it.
  auto record = boost::json::parse(config.out).as_object();
  EXPECT_EQ(boost::json::value_to<std::string>(record.at("token_source")), "QOR_CLI_TOKEN");
  EXPECT_TRUE(record.at("authenticated").as_bool());

  auto doctor = RunCLI({"doctor"}, env);
  EXPECT_NE(doctor.out.find("token: present (from QOR_CLI_TOKEN, not stored) and accepted"),
            std::string::npos)
      << doctor.out;
  EXPECT_EQ(doctor.out.find(kEnvToken), std::string::npos) << doctor.out;
}

// A signed-out profile runs with the variable's token too.
TEST(EnvironmentToken, SignsInAProfileWithoutToken) {
  test::TestServer server;
  server.Reply("POST", kSearch, 200, R"({"success":true,"code":0,"data":{"list":[]}})");
  SignedInHome home(server.BaseURL(), "");
  sys::Environment env = home.Env();
  // The control run: the same environment fails without the variable, so the success below is due
  // to the token alone.
  auto without = RunCLI({"task", "search"}, env);
  EXPECT_EQ(without.status, 1);
  env.Set("QOR_CLI_TOKEN", kEnvToken);
  auto with = RunCLI({"task", "search"}, env);
  ASSERT_EQ(with.status, 0) << with.err;
  EXPECT_EQ(server.Journal().back().Header("token"), kEnvToken);
}

// The commands that store a token store theirs, the variable notwithstanding; a sign-out deletes
// the stored token and says that the variable still signs runs in.
TEST(EnvironmentToken, SignInAndOutStillStore) {
  struct Case {
    std::vector<std::string> args;
    std::string wantStored;  // the token credentials.json holds for "default" afterwards
    std::string wantErr;     // a text standard error holds
  };
  // In the second row the imported token equals the variable's value and must be stored all the
  // same, since it was given as an argument. An empty wantStored means that no new token is
  // expected.
  std::vector<Case> cases = {
      {{"auth", "token-import", "tok-imported"}, "tok-imported", "Token imported"},
      {{"auth", "token-import", "--token", kEnvToken}, kEnvToken, "Token imported"},
      {{"auth", "logout"}, "", "warning: QOR_CLI_TOKEN is set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    // Built anew for each case, because these commands change the files: after the first import
    // tok-default would already be gone for the later rows.
    TwoProfiles t;
    sys::Environment env = t.home.Env();
    env.Set("QOR_CLI_TOKEN", kEnvToken);
    auto r = RunCLI(c.args, env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.wantErr), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find(kEnvToken), std::string::npos) << r.out;
    const std::string creds = t.credentialsText();
    // The other profile's token must survive, while the old token of "default" must be gone,
    // replaced by an import or deleted by the sign-out.
    EXPECT_NE(creds.find("tok-work"), std::string::npos) << creds;
    EXPECT_EQ(creds.find("tok-default"), std::string::npos) << creds;
    if (!c.wantStored.empty()) {
      // The quotes make the match cover the complete JSON string, so a longer token that merely
      // contains the wanted one does not pass.
      EXPECT_NE(creds.find("\"" + c.wantStored + "\""), std::string::npos) << creds;
    }
    // Holds for the second row too: there the value belongs in the credentials file, but still not
    // in the configuration.
    EXPECT_EQ(t.configText().find(kEnvToken), std::string::npos);
  }
}

}  // namespace
}  // namespace qor::cmd::auth
