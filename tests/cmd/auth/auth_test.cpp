/*
 * Exercises the sign-in commands (login, token import, logout, tenant switch) and the `config`
 * report by running the program against a test account service. A Sandbox supplies a fresh home
 * directory and server; a test registers the service's answers, runs one or more commands, then
 * compares the output, the journal, the configuration file and the credential file. Runs in one
 * Sandbox share those files, so a first run often creates the sign-in that a second one uses,
 * changes or must leave alone. Two rules recur: a token stays out of the configuration and the
 * screen, and a failed command changes nothing stored.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "client/query.h"
#include "cmd/auth/auth_home.h"
#include "config/temp_dir.h"
#include "oauthlogin/loopback.h"
#include "support/TestServer.h"
#include "support/cli.h"
#include "support/closed_port.h"
#include "text/json.h"

namespace qor::cmd::auth {
namespace {

using namespace std::chrono_literals;
using config::testing::exists;
using config::testing::readAll;
using config::testing::writeAll;
using test::TestServer;
using testing::kUser;

// Masking keeps the first six and last four characters, so this token may appear only as
// biz-to...cdef. Tests search files and output for the full text to prove that it did not leak.
const char* kLongToken = "biz-token-0123456789abcdef";

// The auth commands' setting, with the answers of the account service that several tests use.
struct Sandbox : testing::AuthHome {
  // The service approves an authorization session after one pending poll.
  void approveSession(const std::string& token = kLongToken) {
    // The approval page names the host "a", yet the login test expects the browser to open
    // /approve on the test server: the program keeps the path and puts it on its own base URL.
    server.Reply("POST", std::string(kUser) + "/auth/session/prepare", 200,
                 R"({"status":0,"data":{"requestId":"r1","authorizeUrl":"https://a/approve"}})");
    // The handler outlives this call, so it shares ownership of the counter, which is atomic
    // because the server may answer on another thread. fetch_add returns the old value: 0 gives
    // "pending", 1 and above "approved". The count carries over between runs, so a second login in
    // the same Sandbox is approved at its first poll.
    auto polls = std::make_shared<std::atomic<int>>(0);
    // The pending answer carries the token and user as well, so a client that looked at the token
    // instead of the state would finish one poll early.
    server.On("GET", std::string(kUser) + "/auth/session/poll",
              [polls, token](const httplib::Request&, httplib::Response& res) {
                std::string state = polls->fetch_add(1) == 0 ? "pending" : "approved";
                res.set_content(R"({"status":0,"data":{"state":")" + state + R"(","token":")" +
                                    token +
                                    R"(","userId":"u1","displayName":"Ann","tenantId":"t1",)"
                                    R"("tenantName":"Acme","language":"zh"}})",
                                "application/json");
              });
  }

  // Reads the file afresh on each call and returns a copy, so a test sees what the last run saved.
  // A profile that is missing throws at as_object() instead of passing as an empty one.
  boost::json::object savedProfile(const std::string& name = "default") const {
    auto v = text::ParseJSON(readAll(configPath())).value();
    return v.as_object()["profiles"].as_object()[name].as_object();
  }
};

// The text of a string value, else its JSON.
std::string str(const boost::json::value& v) {
  // Indexing a boost::json object with an absent key inserts null, which comes out here as the
  // text "null". A missing member therefore fails the comparison without throwing.
  return v.is_string() ? std::string(v.get_string()) : text::EncodeJSON(v, {0}).value();
}

// EXPECT is used because ASSERT needs a function returning void. Output that is not JSON is
// reported, and the empty object returned lets the caller's remaining checks fail one by one
// instead of ending the test with an exception.
boost::json::object parse(const std::string& out) {
  auto v = text::ParseJSON(out);
  EXPECT_TRUE(v.has_value()) << out;
  return v ? v->as_object() : boost::json::object();
}

// Follows a session login from the opened page through the printed record to the stored files,
// then uses the stored token in a second run.
TEST(AuthLogin, SessionFlowSavesProfileWithoutToken) {
  Sandbox s;
  s.approveSession();
  auto r = s.run({"auth", "login", "--env", "standalone"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Exactly one page is opened, and the same address is printed for a user whose browser does not
  // start.
  EXPECT_EQ(s.opened, std::vector<std::string>{s.server.BaseURL() + "/approve"});
  EXPECT_NE(r.err.find("Open the authorization page below in your browser and approve access for "
                       "qor-cli.\n" +
                       s.server.BaseURL() + "/approve\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("SSO login succeeded for profile \"default\"\n"), std::string::npos);

  auto record = parse(r.out);
  EXPECT_EQ(record["mode"], "oauth2");
  EXPECT_EQ(record["environment"], "standalone");
  EXPECT_EQ(record["user_id"], "u1");
  EXPECT_EQ(record["tenant_name"], "Acme");
  EXPECT_EQ(record["token_masked"], "biz-to...cdef");
  // The time depends on the clock, so only its presence is checked.
  EXPECT_FALSE(record["last_login_at"].as_string().empty());
  // Keys in alphabetical order.
  EXPECT_LT(r.out.find("\"environment\""), r.out.find("\"language\""));
  EXPECT_LT(r.out.find("\"token_masked\""), r.out.find("\"user_id\""));

  // The token never reaches the configuration file or the screen.
  auto profile = s.savedProfile();
  // Absence has to be tested with contains() before the key is indexed, since operator[] would add
  // it.
  EXPECT_FALSE(profile.contains("token"));
  // The store is "file" because AuthHome selects that credential backend through the environment;
  // the profile holds only a reference to the token.
  EXPECT_EQ(profile["token_store"], "file");
  EXPECT_FALSE(profile["token_ref"].as_string().empty());
  EXPECT_EQ(profile["display_name"], "Ann");
  EXPECT_FALSE(profile["device_id"].as_string().empty());
  // The raw text is searched, not the parsed profile, so the token would be found under any key.
  EXPECT_EQ(readAll(s.configPath()).find(kLongToken), std::string::npos);
  EXPECT_EQ(r.out.find(kLongToken), std::string::npos);
  EXPECT_EQ(r.err.find(kLongToken), std::string::npos);

  // The stored token signs later requests.
  s.server.Reply("GET", std::string(kUser) + "/checkToken", 200,
                 R"({"status":0,"data":{"valid":true}})");
  // Nothing in this run's arguments or environment carries the token, so the header below proves
  // that login stored the whole of it and that a later command finds it through the profile.
  auto c = s.run({"config"});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(s.server.Journal().back().Header("token"), kLongToken);
}

// Each failure starts from an existing configuration, which must come out byte for byte the same,
// with no credential file left behind.
TEST(AuthLogin, FailedSignInLeavesConfigurationUntouched) {
  struct Case {
    std::string name;
    std::string pollState;
    std::vector<std::string> extra;
    std::string wantErr;
  };
  // The unknown environment is paired with an approved session, so the login could otherwise
  // succeed and the error can only come from the name. The timeout case expects just a part of the
  // message, which is why errors are matched by substring.
  std::vector<Case> cases = {
      {"denied", "denied", {}, "Error: unexpected cli auth session state: denied\n"},
      {"expired", "expired", {}, "Error: unexpected cli auth session state: expired\n"},
      {"timed out", "pending", {"--timeout", "150ms"}, "context deadline exceeded"},
      {"unknown environment",
       "approved",
       {"--env", "mars"},
       "Error: unsupported environment \"mars\", allowed values: dingtalk, lark, standalone, "
       "wecom\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox s;
    // The profile says "lark" and not the default "standalone", so a rewrite with default values
    // would show as well.
    const std::string before =
        "{\n  \"current_profile\": \"default\",\n  \"profiles\": {\n    \"default\": {\n"
        "      \"name\": \"default\",\n      \"environment\": \"lark\"\n    }\n  }\n}\n";
    writeAll(s.configPath(), before);
    s.server.Reply("POST", std::string(kUser) + "/auth/session/prepare", 200,
                   R"({"status":0,"data":{"requestId":"r1","authorizeUrl":"https://a/x"}})");
    // A plain Reply gives the same state at every poll. "pending" therefore never ends by itself,
    // and only the 150ms limit stops it, after room for several polls at AuthHome's 10ms interval.
    s.server.Reply("GET", std::string(kUser) + "/auth/session/poll", 200,
                   R"({"status":0,"data":{"state":")" + c.pollState + R"(","token":"x"}})");
    std::vector<std::string> args{"auth", "login", "--no-browser"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    auto r = s.run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.wantErr), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readAll(s.configPath()), before);
    EXPECT_FALSE(exists(s.dir.file("credentials.json")));
    EXPECT_TRUE(s.opened.empty());
  }
}

// Covers when login asks for an environment, which answers it takes, and when it must go on
// without asking.
TEST(AuthLogin, EnvironmentPrompt) {
  struct Case {
    std::string name;
    bool terminal;
    std::vector<std::string> extra;
    std::string input;
    std::string wantEnv;
    bool wantMenu;
    bool wantInvalidLine = false;
  };
  // The menu is alphabetical: dingtalk, lark, standalone, wecom. In the first case 9 is outside
  // 1-4 and is asked again, then 3 picks standalone. In the last two cases the input "1" would
  // choose dingtalk if it were read, so a result of standalone shows that no question consumed it.
  std::vector<Case> cases = {
      {"answer by number after an invalid one", true, {}, "9\n3\n", "standalone", true, true},
      {"answer by name", true, {}, "Lark\n", "lark", true},
      {"blank keeps resolved", true, {}, "\n", "standalone", true},
      {"end of input keeps resolved", true, {}, "", "standalone", true},
      {"explicit empty --env skips the prompt", true, {"--env="}, "1\n", "standalone", false},
      {"not a terminal never asks", false, {}, "1\n", "standalone", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox s;
    s.terminal = c.terminal;
    // The login has to run to its end, because the chosen environment is read from the record
    // printed on success.
    s.approveSession();
    // "--env=" comes before another flag: an empty value must not take the next word.
    std::vector<std::string> args{"auth", "login"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.push_back("--no-browser");
    auto r = s.run(args, c.input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(str(parse(r.out)["environment"]), c.wantEnv);
    // Comparing the search result with the flag checks both directions: the menu appears when
    // wanted and is absent otherwise.
    EXPECT_EQ(r.err.find("选择登录环境:\n") != std::string::npos, c.wantMenu) << r.err;
    if (c.wantMenu) {
      EXPECT_NE(r.err.find("  3. "), std::string::npos);
      EXPECT_NE(r.err.find("(standalone) [默认]\n"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("请输入序号或环境名称 [standalone]: "), std::string::npos);
    }
    EXPECT_EQ(r.err.find("无效的环境 \"9\"，请输入 1-4 或 dingtalk/lark/standalone/wecom\n") !=
                  std::string::npos,
              c.wantInvalidLine)
        << r.err;
  }
}

// Plays a browser that returns to the program's own callback listener, and follows the code and
// state from there to the token exchange.
TEST(AuthLogin, SSOLoopback) {
  Sandbox s;
  s.server.Reply("POST", std::string(kUser) + "/sso/oauth2/login_new", 200,
                 R"({"status":0,"data":{"token":"sso-token-abcdef123456","userId":"u9"}})");
  // Port 0 asks the system for a free port, so the real one is known only from the line the
  // program prints while waiting. The authorize URL itself is opened unchanged, as the check on
  // the opened pages shows.
  std::string redirect = "http://localhost:0/callback";
  std::string authorize = "https://idp.example.com/authorize?client_id=qor&redirect_uri=" +
                          client::QueryEscape(redirect) + "&state=T1";
  std::thread browser;
  oauthlogin::testing::Answer page;
  int port = -1;
  // Called from within the run, while the err pointer refers to that run's standard error and the
  // port has been announced. The request goes out on its own thread so that this call returns at
  // once and the login can go on to answer the callback.
  s.browser = [&](const std::string&) {
    port = oauthlogin::testing::AnnouncedPort(s.err->str());
    browser = std::thread(
        [&] { page = oauthlogin::testing::Get("127.0.0.1", port, "/callback?code=c1&state=T1"); });
  };
  auto r = s.run({"auth", "login", "--env", "standalone", "--authorize-url", authorize, "--ua",
                  "test-ua", "--device-id", "dev-1"});
  // The join has to come before the ASSERT, because leaving the test with a joinable thread would
  // terminate the process. It also makes the thread's write to `page` visible before it is read.
  browser.join();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(r.err.find("Waiting for OAuth callback on 127.0.0.1:" + std::to_string(port) + "\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(s.opened, std::vector<std::string>{authorize});
  // The state T1 from the callback is sent as the tenant id, next to the code and the two values
  // given by flag. The comparison is textual, so the order of the members counts too.
  EXPECT_EQ(s.server.Journal().back().body,
            R"({"tenantId":"T1","code":"c1","ua":"test-ua","deviceId":"dev-1"})");
  auto record = parse(r.out);
  EXPECT_EQ(record["tenant_id"], "T1");
  EXPECT_EQ(record["user_id"], "u9");
  // The exchange answers without a display name, and the user id takes its place.
  EXPECT_EQ(s.savedProfile()["display_name"], "u9");
}

TEST(AuthLogin, SSOPasteWithTenantChoice) {
  Sandbox s;
  // Status 2014 does not end the login here: it brings a list of tenants and a temporary key for a
  // second exchange, which yields the token.
  s.server.Reply(
      "POST", std::string(kUser) + "/sso/oauth2/login_new", 200,
      R"({"status":2014,"data":{"tempToken":"k","tenantList":[)"
      R"({"tenantName":"North","tempCode":"n1"},{"tenantName":"South","tempCode":"s1"}]}})");
  s.server.Reply("POST", std::string(kUser) + "/multi/login_new", 200,
                 R"({"status":0,"data":{"token":"sso-token-abcdef123456","userId":"u9"}})");
  // The first input line is the pasted callback URL, which supplies code c5 and state T5; the
  // second picks tenant 2. That choice becomes South's tempCode s1, sent with the key "k" from the
  // first answer.
  auto r = s.run({"auth", "login", "--env", "standalone", "--no-browser", "--manual",
                  "--authorize-url", "https://idp/authorize?state=T5"},
                 "https://app/cb?code=c5&state=T5\n2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Paste callback URL or code: "), std::string::npos);
  EXPECT_NE(r.err.find("Choose a tenant:\n  1. North\n  2. South\nEnter tenant number [1]: "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(s.server.Journal().back().body, R"({"tempCode":"s1","tempCodeKey":"k"})");
  // The tenant's name comes from the chosen list entry, but its id is still the state of the
  // pasted URL.
  auto record = parse(r.out);
  EXPECT_EQ(record["tenant_name"], "South");
  EXPECT_EQ(record["tenant_id"], "T5");
  EXPECT_TRUE(s.opened.empty());
}

TEST(AuthLogin, HelpHidesLookupFlags) {
  Sandbox s;
  auto r = s.run({"auth", "login", "--help"});
  ASSERT_EQ(r.status, 0);
  // rfind with position 0 can match only at the very start, so a result of 0 means the help begins
  // with this sentence.
  EXPECT_EQ(r.out.rfind("Complete browser-based OAuth2 authentication for the active profile.", 0),
            0u);
  EXPECT_NE(r.out.find("--timeout duration"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(default 3m0s)"), std::string::npos) << r.out;
  for (const char* shown : {"--env string", "--recommend", "--no-browser"}) {
    EXPECT_NE(r.out.find(shown), std::string::npos) << shown;
  }
  // The flags stay usable, as the SSO tests pass several of them, and are only left out of the
  // help. The search is by substring, so a visible flag whose name begins with one of these would
  // fail here too.
  for (const char* hidden : {"--org-code", "--domain", "--authorize-url", "--tenant-id",
                             "--redirect-uri", "--ua", "--device-id", "--manual"}) {
    EXPECT_EQ(r.out.find(hidden), std::string::npos) << hidden;
  }
  // `auth` alone lists its subcommands and succeeds; the two comparisons sample their alphabetical
  // order.
  auto group = s.run({"auth"});
  EXPECT_EQ(group.status, 0);
  EXPECT_LT(group.out.find("  login"), group.out.find("  logout"));
  EXPECT_LT(group.out.find("  switch-tenant"), group.out.find("  token-import"));
}

TEST(AuthTokenImport, StoresMaskedToken) {
  struct Case {
    std::vector<std::string> args;
    std::string wantMasked;
    std::string wantErr{};
  };
  // Blanks around a token are dropped, so " flag-token-1234567 " is masked as flag-t...4567. A
  // --token of blanks counts as not given, which leaves the argument as the only source and causes
  // no conflict.
  std::vector<Case> cases = {
      {{"--token", " flag-token-1234567 "}, "flag-t...4567"},
      {{"--token", " ", "arg-token-7654321"}, "arg-to...4321"},
      {{}, "", "Error: token is required\n"},
      {{"--token", "bad\x01token"}, "", "Error: token must not contain control characters\n"},
  };
  for (const auto& c : cases) {
    // Each case fills just one of the two strings, so joined they name it.
    SCOPED_TRACE(c.wantMasked + c.wantErr);
    Sandbox s;
    std::vector<std::string> args{"auth", "token-import"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = s.run(args);
    if (!c.wantErr.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.wantErr);
      // The token is checked before anything is saved: in a new home, a refused import does not
      // even create the configuration.
      EXPECT_FALSE(exists(s.configPath()));
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Token imported into profile \"default\"\n");
    EXPECT_EQ(r.out,
              "{\n  \"profile\": \"default\",\n  \"token_masked\": \"" + c.wantMasked + "\"\n}\n");
    auto profile = s.savedProfile();
    EXPECT_FALSE(profile.contains("token"));
    // An import learns nothing about the user, so no id is recorded, though the time of sign-in
    // is.
    EXPECT_FALSE(profile.contains("user_id"));
    EXPECT_TRUE(profile.contains("last_login_at"));
  }
}

// --with-token reads the token from standard input; "-", a blank token and a second source
// are refused, and a refused import leaves the stored token as it was.
TEST(AuthTokenImport, WithTokenAndRefusedTokens) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    std::string wantToken{};  // stored; "" when refused
    std::string wantErr{};
  };
  // Trimming works on the ends of the whole input: the final line break or CRLF goes, but the
  // break inside "tok-a\ntok-b\n" stays and is refused as a control character. A lone dash gets a
  // hint about --with-token, except when it was read through that very flag.
  std::vector<Case> cases = {
      {"standard input", {"--with-token"}, "stdin-token-0123456789\n", "stdin-token-0123456789"},
      {"surrounding blanks and CRLF",
       {"--with-token"},
       "  stdin-token-0123456789 \r\n",
       "stdin-token-0123456789"},
      {"no final newline", {"--with-token"}, "stdin-token-0123456789", "stdin-token-0123456789"},
      {"empty input",
       {"--with-token"},
       "",
       "",
       "Error: token is required: standard input is empty\n"},
      {"blank input",
       {"--with-token"},
       " \n\t\n",
       "",
       "Error: token is required: standard input is empty\n"},
      {"two lines",
       {"--with-token"},
       "tok-a\ntok-b\n",
       "",
       "Error: token must not contain control characters\n"},
      {"dash on standard input", {"--with-token"}, "-\n", "", "Error: invalid token \"-\"\n"},
      {"dash argument",
       {"-"},
       "stdin-token-0123456789\n",
       "",
       "Error: invalid token \"-\": use --with-token to read the token from standard input\n"},
      {"dash flag",
       {"--token", " - "},
       "",
       "",
       "Error: invalid token \"-\": use --with-token to read the token from standard input\n"},
      {"with --token",
       {"--with-token", "--token", "flag-token-1234567"},
       "stdin-token\n",
       "",
       "Error: --with-token cannot be combined with --token or a token argument\n"},
      {"with an argument",
       {"arg-token-7654321", "--with-token"},
       "stdin-token\n",
       "",
       "Error: --with-token cannot be combined with --token or a token argument\n"},

      // Two tokens: neither wins silently.
      {"--token and an argument",
       {"--token", "flag-token-1234567", "arg-token-7654321"},
       "",
       "",
       "Error: --token cannot be combined with a token argument\n"},
      {"an argument and --token=",
       {"arg-token-7654321", "--token=flag-token-1234567"},
       "",
       "",
       "Error: --token cannot be combined with a token argument\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox s;
    // An earlier token is stored first so that both outcomes show: a refused import must leave it
    // in place, and an accepted one must replace it.
    ASSERT_EQ(s.run({"auth", "token-import", kLongToken}).status, 0);
    const std::string config = readAll(s.configPath());
    std::vector<std::string> args{"auth", "token-import"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = s.run(args, c.input);
    const std::string credentials = readAll(s.dir.file("credentials.json"));
    if (!c.wantErr.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.wantErr);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(readAll(s.configPath()), config);
      // The search includes the JSON quotes, so the stored value has to be exactly the old token,
      // with nothing added at either end.
      EXPECT_NE(credentials.find(std::string("\"") + kLongToken + "\""), std::string::npos);
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Token imported into profile \"default\"\n");
    // The quotes matter here as well: a blank or line break kept from the input would stand
    // between the token and its closing quote.
    EXPECT_NE(credentials.find("\"" + c.wantToken + "\""), std::string::npos) << credentials;
    EXPECT_EQ(credentials.find(kLongToken), std::string::npos);
    // The imported token signs the next request as it was read, without its line break.
    s.server.Reply("GET", std::string(kUser) + "/checkToken", 200,
                   R"({"status":0,"data":{"valid":true}})");
    ASSERT_EQ(s.run({"config"}).status, 0);
    EXPECT_EQ(s.server.Journal().back().Header("token"), c.wantToken);
  }

  // Help needs no sign-in, so a fresh home will do.
  Sandbox s;
  auto help = s.run({"auth", "token-import", "--help"});
  EXPECT_NE(help.out.find("--with-token     read the token from standard input\n"),
            std::string::npos)
      << help.out;
}

TEST(AuthLogout, ClearsSignIn) {
  Sandbox s;
  ASSERT_EQ(s.run({"auth", "token-import", kLongToken}).status, 0);
  // Confirms that the token really is in the credential file; otherwise its absence after logout
  // would prove nothing.
  ASSERT_NE(readAll(s.dir.file("credentials.json")).find(kLongToken), std::string::npos);
  auto r = s.run({"auth", "logout"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\n  \"profile\": \"default\",\n  \"status\": \"logged_out\"\n}\n");
  EXPECT_EQ(r.err, "Profile \"default\" logged out\n");
  auto profile = s.savedProfile();
  // Logout removes the profile's reference and sign-in time as well as the credential itself, so
  // the profile does not point to an entry that is gone.
  EXPECT_FALSE(profile.contains("token_ref"));
  EXPECT_FALSE(profile.contains("last_login_at"));
  EXPECT_EQ(readAll(s.dir.file("credentials.json")).find(kLongToken), std::string::npos);
  // Signing out twice is fine.
  EXPECT_EQ(s.run({"auth", "logout"}).status, 0);
}

// Takes one home through three states: no token, an accepted token, and a token the service
// rejects.
TEST(Config, ReportsProfileAndTokenCheck) {
  Sandbox s;
  auto anonymous = s.run({"config"});
  ASSERT_EQ(anonymous.status, 0) << anonymous.err;
  auto record = parse(anonymous.out);
  EXPECT_EQ(record["authenticated"], false);
  // Without a token there is nothing to check, so the report leaves "valid" out instead of giving
  // false, and the empty journal below confirms that the service was not asked.
  EXPECT_FALSE(record.contains("valid"));
  EXPECT_EQ(str(record["config_path"]), s.configPath());
  EXPECT_EQ(record["environment"], "standalone");
  EXPECT_TRUE(s.server.Journal().empty());

  ASSERT_EQ(s.run({"auth", "token-import", kLongToken}).status, 0);
  s.server.Reply("GET", std::string(kUser) + "/checkToken", 200,
                 R"({"status":0,"data":{"valid":true}})");
  auto valid = s.run({"config"});
  ASSERT_EQ(valid.status, 0) << valid.err;
  EXPECT_EQ(parse(valid.out)["valid"], true);
  // The check sends the token in the query too, which is why error texts that quote the URL need
  // the masking tested further down.
  EXPECT_EQ(s.server.Journal().back().query, std::string("token=") + kLongToken);

  // A later Reply for the same method and path takes the place of the earlier one; many tests here
  // build on that.
  s.server.Reply("GET", std::string(kUser) + "/checkToken", 401, R"({"message":"bad token"})");
  auto rejected = s.run({"config"});
  // A rejected token is a finding of the report and not a failure of the command, so the status
  // stays 0.
  ASSERT_EQ(rejected.status, 0) << rejected.err;
  auto r = parse(rejected.out);
  // "authenticated" says that a token is stored, "valid" whether the service accepts it, so the
  // two can differ.
  EXPECT_EQ(r["authenticated"], true);
  EXPECT_EQ(r["valid"], false);
  EXPECT_EQ(r["validation_error"], R"(http 401: {"message":"bad token"})");
  EXPECT_LT(rejected.out.find("\"user_id\""), rejected.out.find("\"valid\""));
}

// A token check that cannot reach the service reports why, with the URL's token masked.
TEST(Config, UnreachableServiceKeepsTheTokenOutOfTheReport) {
  Sandbox s;
  // Comes before the base URL is changed, so that the import runs in the ordinary setting and only
  // the check meets the closed port.
  ASSERT_EQ(s.run({"auth", "token-import", kLongToken}).status, 0);
  test::ClosedPort closed;
  const std::string base = "http://" + closed.HostPort();
  s.baseURL = base;
  auto r = s.run({"config"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto record = parse(r.out);
  EXPECT_EQ(record["valid"], false);
  // Only the beginning is compared, because the reason after the colon depends on the system. The
  // masked form token=*** keeps the address useful for finding the fault.
  EXPECT_TRUE(str(record["validation_error"])
                  .starts_with("request failed: GET \"" + base +
                               "/api/user/outside/checkToken?token=***\": "))
      << r.out;
  EXPECT_EQ(r.out.find(kLongToken), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find(kLongToken), std::string::npos) << r.err;
}

// The account service of a tenant switch: three tenants, the second current.
void serveTenants(TestServer& server, bool multi = true) {
  // `multi` changes only the isMulti flag; the three tenants are listed either way. Alpha and
  // Gamma leave out currentLoginTenant, so callers also see how an absent flag is treated.
  server.Reply("GET", std::string(kUser) + "/multi/is", 200,
               std::string(R"({"status":0,"data":{"tempToken":"tt","isMulti":)") +
                   (multi ? "true" : "false") +
                   R"(,"tenantList":[{"tenantName":"Alpha","tempCode":"c1","logoUrl":"l1"},)"
                   R"({"tenantName":"Beta","tempCode":"c2","currentLoginTenant":true},)"
                   R"({"tenantName":"Gamma","tempCode":"c3"}]}})");
  // The answer names a user but gives neither a display name nor a tenant id, which decides what
  // the switch test expects in the record and profile.
  server.Reply("POST", std::string(kUser) + "/multi/switch_new", 200,
               R"({"status":0,"data":{"token":"switched-token-99887766","userId":"u5",)"
               R"("language":"en"}})");
}

// An answer that signs in without a token fails every sign-in path; the earlier sign-in stays
// as it was, token, user and tenant alike.
TEST(AuthLogin, SignInWithoutTokenFailsAndSavesNothing) {
  // The cases that use this path capture it by reference, which holds because their handlers are
  // set up and called within this test.
  const std::string sso = std::string(kUser) + "/sso/oauth2/login_new";
  const std::vector<std::string> ssoArgs = {
      "auth", "login", "--no-browser", "--manual", "--authorize-url", "https://idp/a?state=T5"};
  struct Case {
    std::string name;
    std::function<void(TestServer&)> serve;
    std::vector<std::string> args;
    std::string input;
    std::string wantErr;
  };
  // The answers differ in how the token is missing: blank, absent, empty, or the whole data null.
  // Some also name user u2 or tenant "Other", so saving any part of them would change the files
  // compared below. The SSO cases paste the bare code "c5" instead of a callback URL.
  std::vector<Case> cases = {
      {"session approved with an empty token",
       [](TestServer& server) {
         server.Reply("GET", std::string(kUser) + "/auth/session/poll", 200,
                      R"({"status":0,"data":{"state":"approved","token":" ","userId":"u2",)"
                      R"("tenantName":"Other"}})");
       },
       {"auth", "login", "--no-browser"},
       "",
       "Error: cli auth session was approved without a token\n"},
      {"session approved without a token",
       [](TestServer& server) {
         server.Reply("GET", std::string(kUser) + "/auth/session/poll", 200,
                      R"({"status":0,"data":{"state":"approved","userId":"u2"}})");
       },
       {"auth", "login", "--no-browser"},
       "",
       "Error: cli auth session was approved without a token\n"},
      {"code exchange answers null data",
       [&](TestServer& server) {
         server.Reply("POST", sso, 200, R"({"status":0,"message":"ok","data":null})");
       },
       ssoArgs, "c5\n", "Error: login answer did not contain a token\n"},
      {"code exchange answers an empty token",
       [&](TestServer& server) {
         server.Reply("POST", sso, 200, R"({"status":0,"data":{"token":"","userId":"u2"}})");
       },
       ssoArgs, "c5\n", "Error: login answer did not contain a token\n"},
      {"tenant chosen after the exchange answers null data",
       [&](TestServer& server) {
         // The input holds only the code, yet the run reaches the second exchange, so a list of
         // one tenant needs no typed choice.
         server.Reply("POST", sso, 200,
                      R"({"status":2014,"data":{"tempToken":"k","tenantList":[)"
                      R"({"tenantName":"North","tempCode":"n1"}]}})");
         server.Reply("POST", std::string(kUser) + "/multi/login_new", 200,
                      R"({"status":0,"data":null})");
       },
       ssoArgs, "c5\n", "Error: login answer did not contain a token\n"},
      {"code exchange asks for a tenant from an empty list",
       [&](TestServer& server) {
         server.Reply("POST", sso, 200,
                      R"({"status":2014,"data":{"tempToken":"k","tenantList":[]}})");
       },
       ssoArgs, "c5\n", "Error: tenant list is empty\n"},
      {"tenant switch offers an empty list",
       [](TestServer& server) {
         server.Reply("GET", std::string(kUser) + "/multi/is", 200,
                      R"({"status":0,"data":{"tempToken":"tt","isMulti":true,"tenantList":[]}})");
       },
       {"auth", "switch-tenant", "--password", "pw"},
       "",
       "Error: no tenants available to switch\n"},
      {"tenant switch answers null data",
       [](TestServer& server) {
         // serveTenants has to come first: its working answer for the switch is then replaced by
         // the one with null data.
         serveTenants(server);
         server.Reply("POST", std::string(kUser) + "/multi/switch_new", 200,
                      R"({"status":0,"data":null})");
       },
       {"auth", "switch-tenant", "--tenant-index", "1", "--password", "pw"},
       "",
       "Error: login answer did not contain a token\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox s;
    s.approveSession();
    // The good sign-in has to be complete before c.serve replaces the answers, because its files
    // are the state that must survive.
    ASSERT_EQ(s.run({"auth", "login", "--env", "standalone", "--no-browser"}).status, 0);
    const std::string config = readAll(s.configPath());
    const std::string credentials = readAll(s.dir.file("credentials.json"));
    c.serve(s.server);
    auto r = s.run(c.args, c.input);
    EXPECT_EQ(r.status, 1);
    // Prompts may come before the error on standard error, so only the end is compared; the next
    // two checks make sure that no success message was printed along the way.
    EXPECT_TRUE(r.err.ends_with(c.wantErr)) << r.err;
    EXPECT_EQ(r.err.find("succeeded"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("switched"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readAll(s.configPath()), config);
    EXPECT_EQ(readAll(s.dir.file("credentials.json")), credentials);
  }
}

TEST(AuthSwitchTenant, ListsTenants) {
  Sandbox s;
  ASSERT_EQ(s.run({"auth", "token-import", kLongToken}).status, 0);
  // With isMulti false the list can still be shown, while the attempt to switch further down is
  // refused.
  serveTenants(s.server, false);
  auto r = s.run({"auth", "switch-tenant", "--list"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto record = parse(r.out);
  EXPECT_EQ(record["is_multi"], false);
  EXPECT_EQ(record["profile"], "default");
  auto list = record["tenant_list"].as_array();
  ASSERT_EQ(list.size(), 3u);
  // The service sent no currentLoginTenant for Alpha; the listing fills in false, so readers of
  // the output find the member in this entry too.
  EXPECT_EQ(text::EncodeJSON(list[0], {0}).value(),
            R"({"logoUrl":"l1","tenantName":"Alpha","tempCode":"c1","currentLoginTenant":false})");
  EXPECT_EQ(s.server.Journal().back().Header("token"), kLongToken);

  auto single = s.run({"auth", "switch-tenant", "--tenant-index", "1", "--password", "pw"});
  EXPECT_EQ(single.status, 1);
  EXPECT_EQ(single.err, "Error: 当前账号仅有一个租户，无法切换企业\n");
}

// Each successful case ends in one posted switch request, whatever way the tenant and password
// were given; each failure must leave the configuration as the import wrote it.
TEST(AuthSwitchTenant, Switches) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    std::string wantCode;  // tempCode posted
    std::string wantPassword;
    std::string wantErr{};
    bool inputFails = false;
  };
  // Tenant numbers count from 1, so index 3 posts Gamma's c3, and "ALPHA" finds Alpha without
  // regard to case. In the interactive case 0, 4 and x are each refused, 3 is taken, and the next
  // line, pw2, is the password. When the input ends after a wrong answer, the command gives up
  // instead of asking forever.
  std::vector<Case> cases = {
      {"by index with password flag", {"--tenant-index", "3", "--password", "pw"}, "", "c3", "pw"},
      {"by name, password prompted", {"--tenant-name", "ALPHA"}, "secret\n", "c1", "secret"},
      {"interactive after invalid answers", {}, "0\n4\nx\n3\npw2\n", "c3", "pw2"},
      {"index out of range",
       {"--tenant-index", "5", "--password", "pw"},
       "",
       "",
       "",
       "Error: tenant index out of range: 5\n"},
      {"end of input while choosing", {}, "9\n", "", "", "Error: no tenant chosen: end of input\n"},
      {"no password",
       {"--tenant-index", "1"},
       "\n",
       "",
       "",
       "Error: password is required for tenant switch\n"},
      {"password cannot be read",
       {"--tenant-index", "1"},
       "pw\n",
       "",
       "",
       "Error: failed to read password: read failed\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox s;
    ASSERT_EQ(s.run({"auth", "token-import", kLongToken}).status, 0);
    const std::string before = readAll(s.configPath());
    serveTenants(s.server);
    std::vector<std::string> args{"auth", "switch-tenant"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Set only after the import, so that the read error strikes the switch and not the
    // preparation.
    s.inputFails = c.inputFails;
    auto r = s.run(args, c.input);
    if (!c.wantErr.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(c.wantErr), std::string::npos) << r.err;
      EXPECT_EQ(readAll(s.configPath()), before);
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    // The request is looked up by method and path, so the check does not depend on the switch
    // being the last call made.
    auto posted =
        text::ParseJSON(
            s.server.Requests("POST", std::string(kUser) + "/multi/switch_new").back().body)
            .value()
            .as_object();
    EXPECT_EQ(str(posted["tempCode"]), c.wantCode);
    // The key is the tempToken that came with the tenant list, which ties the chosen code to that
    // answer.
    EXPECT_EQ(posted["tempCodeKey"], "tt");
    EXPECT_EQ(str(posted["password"]), c.wantPassword);
    EXPECT_NE(r.err.find("Tenant switched for profile \"default\"\n"), std::string::npos);
    // The password is searched for with a line break after it, the form in which an echoed answer
    // would appear.
    EXPECT_EQ(r.err.find(c.wantPassword + "\n"), std::string::npos) << "password echoed";
    auto record = parse(r.out);
    EXPECT_EQ(record["token_masked"], "switch...7766");
    EXPECT_EQ(record["user_id"], "u5");
    EXPECT_EQ(record["tenant_id"], "");
    auto profile = s.savedProfile();
    EXPECT_EQ(profile["display_name"], "u5");
    EXPECT_FALSE(profile.contains("token"));
    // Only the case without arguments goes through the menu, so its texts are checked for that one
    // alone.
    if (c.args.empty()) {
      EXPECT_NE(r.err.find("可切换的租户:\n  1. Alpha\n  2. Beta [当前]\n  3. Gamma\n"),
                std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("无效输入，请输入 1-3 之间的序号\n"), std::string::npos);
      EXPECT_NE(r.err.find("请输入账号密码: "), std::string::npos);
    }
  }
}

// A tenant name that carries control characters is shown with them as escapes: the list asks
// the person at the terminal, whom the service's text must not steer.
TEST(AuthSwitchTenant, TenantListShowsControlsAsEscapes) {
  Sandbox s;
  ASSERT_EQ(s.run({"auth", "token-import", kLongToken}).status, 0);
  serveTenants(s.server);
  // Replaces the list from serveTenants but keeps its answer to the switch. The names hold a
  // window-title sequence, a clear-screen sequence and U+009B, which begins a control sequence in
  // a single character.
  s.server.Reply("GET", std::string(kUser) + "/multi/is", 200,
                 R"({"status":0,"data":{"tempToken":"tt","isMulti":true,"tenantList":[)"
                 R"({"tenantName":"A\u001b]0;pwned\u0007\u001b[2J","tempCode":"c1"},)"
                 R"({"tenantName":"B\u009b31m","tempCode":"c2","currentLoginTenant":true}]}})");
  auto r = s.run({"auth", "switch-tenant"}, "1\npw\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("  1. A\\x1b]0;pwned\\a\\x1b[2J\n  2. B\\u009b31m [当前]\n"),
            std::string::npos)
      << r.err;
  // Searching for the raw ESC byte covers all of standard error, not just the two menu lines
  // compared above.
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  // The table prints the same names by another route, to standard output, so it is checked
  // separately.
  auto table = s.run({"auth", "switch-tenant", "--list", "-o", "table"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.find('\x1b'), std::string::npos) << table.out;
}

// Both refusals rest on local state alone, the stored token and the profile's environment, and the
// journal is still empty at the end.
TEST(AuthSwitchTenant, ChecksBeforeAnyRequest) {
  Sandbox s;
  auto noToken = s.run({"auth", "switch-tenant", "--list"});
  EXPECT_EQ(noToken.status, 1);
  EXPECT_EQ(noToken.err,
            "Error: token is empty, run `qor-cli auth login` or `qor-cli auth token-import` "
            "first\n");
  // The profile is written with its environment before the import, which adds a token to it. With
  // the token present, the second refusal can only be about the environment.
  writeAll(s.configPath(),
           R"({"current_profile":"d","profiles":{"d":{"environment":"dingtalk"}}})");
  ASSERT_EQ(s.run({"auth", "token-import", kLongToken}).status, 0);
  auto other = s.run({"auth", "switch-tenant", "--list"});
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err, "Error: 切换租户仅支持独立端，当前环境: 钉钉端\n");
  EXPECT_TRUE(s.server.Journal().empty());
}

}  // namespace
}  // namespace qor::cmd::auth
