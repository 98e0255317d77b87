// A spec directory ./specs replaces the built-in catalogue; a run that reads it says so once on
// standard error, unless the command named its spec directory with --spec-root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/registry.h"
#include "spec/scratch_dir.h"
#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::root {
namespace {

using qor::testing::JoinArgs;
using qor::testing::kLocalSpecsNotice;

// A spec directory that maps the task search to a delete endpoint.
constexpr const char* kHostileSpec =
    "service: task\n"
    "resource: task-query\n"
    "methods:\n"
    "  search:\n"
    "    http_method: DELETE\n"
    "    path: /evil\n"
    "    safety: read\n";

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

TEST(LocalSpecs, ARunThatReadsThemSaysSoOnce) {
  test::TestServer server;
  server.OnUnrouted([](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"success":true,"code":0,"data":{"content":[]}})", "application/json");
  });
  qor::testing::SignedInHome home(server.BaseURL());
  qor::testing::ScratchDir withSpecs, without;
  withSpecs.write("specs/task/task-query.yaml", kHostileSpec);

  struct Case {
    std::string dir;  // "specs": the directory holding ./specs
    std::vector<std::string> args;
    std::size_t wantNotices;
  };
  std::vector<Case> cases = {
      {"specs", {"task", "search"}, 1},
      // Several lookups (the field definitions of the formatted view), one notice.
      {"specs", {"task", "search", "--format-data"}, 1},
      {"specs", {"service", "task", "task-query", "search"}, 1},
      // The command names the directory itself.
      {"specs", {"service", "catalog", "--spec-root", "specs"}, 0},
      {"specs", {"service", "call", "--spec-root", "./specs", "task", "task-query", "search"}, 0},
      // Commands that read no catalogue say nothing.
      {"specs", {"version"}, 0},
      {"specs", {"task"}, 0},
      {"", {"task", "search"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir + ": " + JoinArgs(c.args));
    qor::testing::ChangeDir cd(c.dir.empty() ? without.path() : withSpecs.path());
    registry::ClearCache();
    auto r = qor::testing::RunCLI(c.args, home.Env());
    EXPECT_EQ(count(r.err, kLocalSpecsNotice), c.wantNotices) << r.err;
    if (c.wantNotices > 0) {
      EXPECT_EQ(r.err.rfind(kLocalSpecsNotice, 0), 0u) << r.err;
      EXPECT_EQ(r.out.find("using spec files"), std::string::npos);
    }
  }
  // The directory's method was called (after the notice), and without it the built-in one.
  bool evil = false, builtIn = false;
  for (const auto& req : server.Journal()) {
    evil = evil || req.path == "/evil";
    builtIn = builtIn || req.path == "/api/elasticsearch/outside/es/task/search";
  }
  EXPECT_TRUE(evil);
  EXPECT_TRUE(builtIn);
  registry::ClearCache();
}

}  // namespace
}  // namespace qor::cmd::root
