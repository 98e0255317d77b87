#include "execlog/execlog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "buildinfo/buildinfo.h"
#include "config/file.h"
#include "config/store.h"
#include "config/temp_dir.h"
#include "qor/build_settings.h"
#include "support/TestServer.h"
#include "support/cli.h"
#include "text/json.h"

namespace qor::execlog {
namespace {

using qor::testing::RunCLI;
using test::RecordedRequest;
using test::TestServer;

constexpr const char* kReportPath = "/api/voice/outside/cli/execLog";

// A signed-in configuration in a temporary home, with the test server as the service.
class ExecLogTest : public ::testing::Test {
 protected:
  // The reply must be registered and the configuration saved before a run, because the program
  // finds the service address in the environment and the token in the saved file.
  void SetUp() override {
    server.Reply("POST", kReportPath, 200, R"({"status":0,"message":"ok","data":null})");
    env = sys::Environment({{"HOME", dir.path()},
                            {"QOR_CLI_CONFIG", dir.file("config.json")},
                            {"QOR_CLI_CREDENTIAL_BACKEND", "file"},
                            {"QOR_CLI_API_BASE_URL", server.BaseURL()}});
    // "default" is signed in; "other" is signed out.
    config::Store store(dir.file("config.json"), env);
    config::File file;
    file.CurrentProfile = "default";
    // Only this profile gets a token. Runs that select "other" therefore have nothing to sign in
    // with, which LogExecutionSkips relies on.
    file.EnsureProfile("default")->Token = "tok-123";
    file.EnsureProfile("other");
    auto saved = store.Save(file);
    ASSERT_TRUE(saved.has_value()) << saved.error().message();
  }

  // Returns every report since the fixture was built, not just those of the last run, so callers
  // take the size beforehand and expect it to grow by one.
  std::vector<RecordedRequest> reports() const { return server.Requests("POST", kReportPath); }

  config::testing::TempDir dir;
  TestServer server;
  sys::Environment env;
};

// Boost.JSON objects iterate in insertion order, so comparing this list checks the order of the
// keys as well as their names.
std::vector<std::string> keysOf(const boost::json::object& o) {
  std::vector<std::string> keys;
  for (const auto& kv : o)
    keys.emplace_back(kv.key());
  return keys;
}

TEST_F(ExecLogTest, LogExecutionReportsEveryRun) {
  struct Case {
    std::vector<std::string> args;
    std::string program;
    std::string wantCommand;
    int wantExit;
    std::optional<std::string> wantExt;
  };
  std::vector<Case> cases = {
      {{"version"}, "qor-cli", "qor-cli version", 0, "version"},
      {{"--profile", "default", "-o", "yaml", "version", "--json"},
       "qor-cli",
       "qor-cli version",
       0,
       "--profile default -o yaml version --json"},
      {{}, "qor-cli", "qor-cli", 0, std::nullopt},
      // Arguments that do not parse are not reported: a mistyped flag may hold a secret.
      {{"version", "--bogus"}, "qor-cli", "qor-cli version", 1, std::nullopt},
      // An unknown top-level word is reported with the program path as it was started.
      {{"foo", "bar"}, "/opt/bin/qor-cli", "/opt/bin/qor-cli", 1, std::nullopt},
      {{"task"}, "qor-cli", "qor-cli task", 0, "task"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wantCommand + " / " + c.wantExt.value_or("<none>"));
    sys::Environment quiet = env;
    quiet.Set("QOR_CLI_EXECLOG_DISABLE", "1");
    auto unreported = RunCLI(c.args, quiet, "", c.program);
    const auto before = reports().size();
    const auto t0 = std::chrono::system_clock::now();
    auto r = RunCLI(c.args, env, "", c.program);
    const auto t1 = std::chrono::system_clock::now();

    // The report changes nothing the user sees.
    EXPECT_EQ(r.status, c.wantExit);
    EXPECT_EQ(r.status, unreported.status);
    EXPECT_EQ(r.out, unreported.out);
    EXPECT_EQ(r.err, unreported.err);

    auto got = reports();
    ASSERT_EQ(got.size(), before + 1);
    const RecordedRequest& req = got.back();
    EXPECT_EQ(req.Header("X-Cli-Secret"), QOR_SETTING_EXECLOG_SECRET);
    EXPECT_EQ(req.Header("token"), "tok-123");
    EXPECT_EQ(req.Header("Content-Type"), "application/json");
    EXPECT_EQ(req.Header("QOR-Cli-Version"), buildinfo::Current().Version);
    auto body = text::ParseJSON(req.body);
    ASSERT_TRUE(body.has_value() && body->is_object()) << req.body;
    const auto& o = body->as_object();
    std::vector<std::string> wantKeys = {"command",    "success",  "exitCode", "durationMs",
                                         "cliVersion", "platform", "timestamp"};
    if (c.wantExt) wantKeys.push_back("ext");
    EXPECT_EQ(keysOf(o), wantKeys) << req.body;
    EXPECT_EQ(o.at("command"), boost::json::value(c.wantCommand));
    EXPECT_EQ(o.at("success"), boost::json::value(c.wantExit == 0));
    EXPECT_EQ(o.at("exitCode"), boost::json::value(c.wantExit));
    EXPECT_TRUE(o.at("durationMs").is_int64() && o.at("durationMs").as_int64() >= 0);
    EXPECT_EQ(o.at("cliVersion"), boost::json::value(buildinfo::Current().Version));
    EXPECT_EQ(o.at("platform"), boost::json::value(QOR_SETTING_PLATFORM));
    auto ms = [](auto t) {
      return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    };
    ASSERT_TRUE(o.at("timestamp").is_int64());
    EXPECT_GE(o.at("timestamp").as_int64(), ms(t0));
    EXPECT_LE(o.at("timestamp").as_int64(), ms(t1));
    if (c.wantExt) {
      EXPECT_EQ(o.at("ext"), boost::json::value(*c.wantExt));
    }
  }
}

// The values the parser took for secret flags and token arguments are masked wherever they
// stand; the other words are reported as given; arguments that do not parse are not reported.
TEST_F(ExecLogTest, LogExecutionMasksSecrets) {
  const std::string secret = "biz-secret-0123456789";
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> wantExt;  // nothing: no "ext" at all
    std::string input{};
  };
  std::vector<Case> cases = {
      {{"auth", "token-import", "--token", secret}, "auth token-import --token ***"},
      {{"auth", "token-import", "--token=" + secret}, "auth token-import --token=***"},
      {{"auth", "token-import", secret}, "auth token-import ***"},
      {{"--profile", "default", "auth", "token-import", "--", secret},
       "--profile default auth token-import -- ***"},
      {{"auth", "token-import", "--with-token"}, "auth token-import --with-token", secret},
      {{"auth", "switch-tenant", "--tenant-index", "2", "--password", secret},
       "auth switch-tenant --tenant-index 2 --password ***"},
      {{"auth", "switch-tenant", "--password=" + secret, "--list"},
       "auth switch-tenant --password=*** --list"},
      // A flag without a value before the command is no reason to misread the words after it.
      {{"-o", "csv", "--bom", "auth", "token-import", "--token", secret},
       "-o csv --bom auth token-import --token ***"},
      // --bom without -o csv is a usage error: nothing reported.
      {{"--bom", "auth", "token-import", "--token", secret}, std::nullopt},
      {{"-o", "csv", "--bom", "auth", "token-import", secret},
       "-o csv --bom auth token-import ***"},
      {{"auth", "switch-tenant", "--list", "--password", secret},
       "auth switch-tenant --list --password ***"},
      {{"-o", "raw", "auth", "switch-tenant", "--list", "--password=" + secret},
       "-o raw auth switch-tenant --list --password=***"},
      // A mistyped command or flag: nothing of the arguments is reported.
      {{"auth", "token-imprt", "--token", secret}, std::nullopt},
      {{"auth", "switch-tenant", "--pasword", secret}, std::nullopt},
      {{"auth", "token-import", secret, "extra"}, std::nullopt},
      // Arguments of other commands are not secrets.
      {{"version", "--json"}, "version --json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qor::testing::JoinArgs(c.args));
    const auto before = reports().size();
    RunCLI(c.args, env, c.input);
    auto got = reports();
    ASSERT_EQ(got.size(), before + 1);
    auto body = text::ParseJSON(got.back().body);
    ASSERT_TRUE(body.has_value() && body->is_object()) << got.back().body;
    if (c.wantExt) {
      ASSERT_TRUE(body->as_object().contains("ext")) << got.back().body;
      EXPECT_EQ(body->as_object().at("ext"), boost::json::value(*c.wantExt));
    } else {
      EXPECT_FALSE(body->as_object().contains("ext")) << got.back().body;
    }
    EXPECT_EQ(got.back().body.find(secret), std::string::npos) << got.back().body;
  }
}

TEST_F(ExecLogTest, LogExecutionSkips) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::optional<std::string> disable;
    bool wantReport;
  };
  // Both spellings of the profile flag must lead to the signed-out profile, although the current
  // one has a token. Completion, help and version flags send nothing even when signed in, unlike
  // the version command. "FALSE" and "0" leave reporting on.
  std::vector<Case> cases = {
      {"disable 1", {"version"}, "1", false},
      {"disable FALSE", {"version"}, "FALSE", true},
      {"disable 0", {"version"}, "0", true},
      {"signed-out profile", {"--profile", "other", "version"}, std::nullopt, false},
      {"signed-out profile=", {"--profile=other", "version"}, std::nullopt, false},
      {"completion command", {"completion", "bash"}, std::nullopt, false},
      {"completion request", {"__complete", "ta"}, std::nullopt, false},
      {"--help", {"--help"}, std::nullopt, false},
      {"-h below a command", {"task", "-h"}, std::nullopt, false},
      {"--version", {"--version"}, std::nullopt, false},
      {"-v", {"-v"}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Changing a copy keeps one case's disable value from reaching the next.
    sys::Environment e = env;
    if (c.disable) e.Set("QOR_CLI_EXECLOG_DISABLE", *c.disable);
    const auto before = reports().size();
    auto r = RunCLI(c.args, e);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(reports().size(), before + (c.wantReport ? 1 : 0));
  }
}

// A run reads the configuration once: the report goes out with the token the command used,
// even when the files change while the command runs.
TEST_F(ExecLogTest, LogExecutionUsesTheConfigurationTheRunLoaded) {
  server.OnUnrouted([this](const httplib::Request&, httplib::Response& res) {
    config::Store store(dir.file("config.json"), env);
    auto file = store.Load();
    if (file) {
      file->EnsureProfile("default")->SetToken("tok-changed");
      (void)store.Save(*file);
    }
    res.set_content(R"({"success":true,"code":0,"result":{"totalElements":0,"content":[]}})",
                    "application/json");
  });
  const std::vector<std::vector<std::string>> cases = {
      {"api", "call", "--service", "task", "--path", "/x"},
      {"task", "search"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(qor::testing::JoinArgs(args));
    config::Store store(dir.file("config.json"), env);
    auto file = store.Load();
    ASSERT_TRUE(file.has_value());
    file->EnsureProfile("default")->SetToken("tok-123");
    ASSERT_TRUE(store.Save(*file).has_value());
    const auto before = reports().size();
    auto r = RunCLI(args, env);
    ASSERT_EQ(r.status, 0) << r.err;
    auto sent = reports();
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().Header("token"), "tok-123");
  }
}

// The report goes to the host of the command's requests, over the same connection.
TEST_F(ExecLogTest, LogExecutionSharesTheRunsConnection) {
  struct Case {
    std::vector<std::string> args;
    std::size_t wantRequests;  // the report among them
  };
  const std::vector<Case> cases = {
      {{"task", "search"}, 2},
      // The search, the form's field definitions and the type list.
      {{"task", "search", "--format-data"}, 4},
      {{"version"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qor::testing::JoinArgs(c.args));
    TestServer service;  // a new one each time: its connections are this run's
    service.OnUnrouted([](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"success":true,"code":0,"result":{"totalElements":0,"content":[]}})",
                      "application/json");
    });
    sys::Environment e = env;
    e.Set("QOR_CLI_API_BASE_URL", service.BaseURL());
    auto r = RunCLI(c.args, e);
    ASSERT_EQ(r.status, 0) << r.err;
    auto journal = service.Journal();
    ASSERT_EQ(journal.size(), c.wantRequests);
    EXPECT_EQ(journal.back().path, kReportPath);
    for (const auto& req : journal)
      EXPECT_EQ(req.remotePort, journal.front().remotePort) << req.path;
  }
}

// Neither a missing nor an unreadable configuration may make the version command fail. The final
// check covers both runs, as the record is not cleared between them.
TEST_F(ExecLogTest, LogExecutionWithoutConfigurationSendsNothing) {
  sys::Environment e = env;
  e.Set("QOR_CLI_CONFIG", dir.file("missing/config.json"));
  auto r = RunCLI({"version"}, e);
  EXPECT_EQ(r.status, 0);
  e.Set("QOR_CLI_CONFIG", dir.file("broken.json"));
  config::testing::writeAll(dir.file("broken.json"), "{broken");
  r = RunCLI({"version"}, e);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(reports().empty());
}

// Whatever the service does with the report, the run's output and status stay as they are.
TEST_F(ExecLogTest, LogExecutionIgnoresTheAnswer) {
  struct Case {
    std::string name;
    int status;
    std::string body;
  };
  // The answers range from refused and failing statuses to a 200 whose body is not JSON, reports
  // failure or is empty.
  std::vector<Case> cases = {
      {"unauthorized", 401, R"({"message":"bad token"})"},
      {"server error", 500, "oops"},
      {"html page", 200, "<html>maintenance</html>"},
      {"failed envelope", 200, R"({"status":1,"message":"bad"})"},
      {"empty", 200, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Reply("POST", kReportPath, c.status, c.body);
    auto ok = RunCLI({"version"}, env);
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, buildinfo::Current().Summary() + "\n");
    EXPECT_EQ(ok.err, "");
    // A failing run is tried as well, so that its own error text and status 1 are shown to survive
    // a bad answer.
    auto failed = RunCLI({"version", "--bogus"}, env);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "Error: unknown flag: --bogus\n");
  }
  // Five cases with two runs each give ten reports. A resend after a 401 or 500 would raise the
  // count, and a skipped report would lower it.
  EXPECT_EQ(reports().size(), 2 * cases.size());
}

// A report redirected to another origin goes no further: its secret header, token and body
// stay home; within the origin the redirect is followed.
TEST_F(ExecLogTest, LogExecutionStaysWithTheOrigin) {
  TestServer other;
  other.Reply("POST", kReportPath, 200, R"({"status":0})");
  server.Reply("POST", "/moved", 200, R"({"status":0})");
  for (std::string target : {other.BaseURL() + kReportPath, std::string("/moved")}) {
    SCOPED_TRACE(target);
    server.On("POST", kReportPath, [target](const httplib::Request&, httplib::Response& res) {
      res.status = 307;
      res.set_header("Location", target);
    });
    auto r = RunCLI({"version"}, env);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(other.Journal().empty());
  auto moved = server.Requests("POST", "/moved");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved.front().Header("token"), "tok-123");
  EXPECT_FALSE(moved.front().Header("X-Cli-Secret").empty());
}

// A service that holds the report does not hold up the run: the run ends while the service
// still holds its report (the report's deadline, not the answer, ends the wait).
TEST_F(ExecLogTest, LogExecutionDoesNotWaitForAHeldReport) {
  server.Hold("POST", kReportPath);
  struct Case {
    std::vector<std::string> args;
    int wantStatus;
    std::string wantOut;
    std::string wantErr;
  };
  std::vector<Case> cases = {
      {{"version"}, 0, buildinfo::Current().Summary() + "\n", ""},
      {{"nosuch"}, 1, "", "Error: unknown command \"nosuch\" for \"qor-cli\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const auto before = reports().size();
    auto r = RunCLI(c.args, env);
    // What the service had answered when the run ended.
    std::size_t answered = 0;
    // This count has to be taken straight after the run, before the wait below. It goes over all
    // reports so far, so zero also means that the earlier case's report is still held.
    for (const auto& req : reports())
      answered += req.answered ? 1 : 0;
    EXPECT_EQ(r.status, c.wantStatus);
    EXPECT_EQ(r.out, c.wantOut);
    EXPECT_EQ(r.err, c.wantErr);
    EXPECT_EQ(answered, 0u);
    // The report was sent, just not answered.
    EXPECT_EQ(server.WaitForRequests("POST", kReportPath, before + 1).size(), before + 1);
  }
}

TEST(ExecLog, Disabled) {
  struct Case {
    std::optional<std::string> value;
    bool want;
  };
  // Only unset, empty, "0" and "false" leave reporting on, after trimming and without regard to
  // case. Everything else disables it, including "off" and "00", which are compared as text and
  // not as a number or a switch word.
  std::vector<Case> cases = {
      {std::nullopt, false}, {"", false},      {"0", false},   {" false ", false},
      {"FaLsE", false},      {"1", true},      {"true", true}, {"yes", true},
      {"00", true},          {"falsey", true}, {"off", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.value_or("<unset>"));
    sys::Environment e;
    // Setting the variable only when a value is given keeps the unset case distinct from the empty
    // one.
    if (c.value) e.Set("QOR_CLI_EXECLOG_DISABLE", *c.value);
    EXPECT_EQ(disabled(e), c.want);
  }
}

}  // namespace
}  // namespace qor::execlog
