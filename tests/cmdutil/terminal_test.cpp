// Standard output on a terminal, run in-process: tables fitted to its width and long output
// shown through a pager (a script that keeps what it was given), and nothing of it when the
// output is not a terminal.
#include "cmdutil/terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "spec/scratch_dir.h"
#include "support/cli.h"
#include "sys/terminal.h"
#include "text/width.h"

namespace qor::cmdutil {
namespace {

using qor::testing::RunCLI;

TEST(PagerCommand, FromTheVariables) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> vars;
    std::optional<std::string> want;
  };
  std::vector<Case> cases = {
#ifdef _WIN32
      // A Windows console has no pager of its own: only QOR_CLI_PAGER turns one on.
      {"default", {}, {}},
      {"PAGER", {{"PAGER", "more"}}, {}},
#else
      {"default", {}, "less -FRX"},
      {"PAGER", {{"PAGER", "more"}}, "more"},
#endif
      {"QOR_CLI_PAGER before PAGER",
       {{"PAGER", "more"}, {"QOR_CLI_PAGER", " most -s "}},
       "most -s"},
      {"empty QOR_CLI_PAGER turns it off", {{"PAGER", "more"}, {"QOR_CLI_PAGER", ""}}, {}},
      {"blank QOR_CLI_PAGER turns it off", {{"QOR_CLI_PAGER", "  "}}, {}},
      {"cat turns it off", {{"QOR_CLI_PAGER", "cat"}}, {}},
      {"empty PAGER turns it off", {{"PAGER", ""}}, {}},
      {"PAGER=cat", {{"PAGER", "cat"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PagerCommand(sys::Environment(c.vars)), c.want);
  }
}

TEST(SplitCommandLine, QuotesAsAShellReadsThem) {
  struct Case {
    std::string in;
    std::vector<std::string> want;
  };
  std::vector<Case> cases = {
      {"less -FRX", {"less", "-FRX"}},
      {"  less\t-R  ", {"less", "-R"}},
      {R"(sh -c 'cat > "/tmp/a b"')", {"sh", "-c", R"(cat > "/tmp/a b")"}},
      {R"("/opt/my pager" -x)", {"/opt/my pager", "-x"}},
      {R"(a\ b "c\"d" e'f'g)", {"a b", "c\"d", "efg"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(sys::SplitCommandLine(c.in), c.want);
  }
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pagers of these tests are POSIX shell scripts; on Windows the pager is a command of its
// console, which Wine's has none of.
#ifdef _WIN32
#define SKIP_WITHOUT_POSIX_SHELL() GTEST_SKIP() << "the fake pagers are POSIX shell scripts"
#else
#define SKIP_WITHOUT_POSIX_SHELL() (void)0
#endif

// A pager that keeps what it read in a file, and the run's environment that names it.
struct FakePager {
  qor::testing::ScratchDir dir;
  std::filesystem::path got = dir.path() / "got.txt";
  std::string command;
  FakePager() {
    dir.write("pager.sh", "#!/bin/sh\necho \"LESS=$LESS LV=$LV\" > '" +
                              (dir.path() / "env.txt").string() + "'\ncat > '" + got.string() +
                              "'\n");
    std::filesystem::permissions(dir.path() / "pager.sh", std::filesystem::perms::owner_all);
    command = (dir.path() / "pager.sh").string();
  }
  bool started() const { return std::filesystem::exists(got); }
};

// Runs in an empty folder: the built-in catalogue, with no ./specs in the way.
class TerminalOutputTest : public ::testing::Test {
 protected:
  qor::testing::ScratchDir cwd;
  qor::testing::ChangeDir in{cwd.path()};
};

void onATerminal(Factory& f) {
  f.io.outIsTerminal = true;
}

const std::vector<std::string> kCatalogue = {"service", "catalog", "--format", "table"};

TEST_F(TerminalOutputTest, LongOutputGoesThroughThePager) {
  SKIP_WITHOUT_POSIX_SHELL();
  FakePager pager;
  const auto plain = RunCLI(kCatalogue);
  ASSERT_EQ(plain.status, 0) << plain.err;
  sys::Environment env({{"QOR_CLI_PAGER", pager.command}, {"COLUMNS", "200"}, {"LINES", "40"}});
  auto r = RunCLI(kCatalogue, env, "", "qor-cli", onATerminal);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(pager.got), plain.out) << "the table fits 200 columns: shown as it is";
  EXPECT_EQ(readFile(pager.dir.path() / "env.txt"), "LESS=FRX LV=-c\n");
  // Options of the user's own are kept.
  env.Set("LESS", "-R");
  r = RunCLI(kCatalogue, env, "", "qor-cli", onATerminal);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(pager.dir.path() / "env.txt"), "LESS=-R LV=-c\n");
}

TEST_F(TerminalOutputTest, NoPagerWhenNotNeededOrTurnedOff) {
  SKIP_WITHOUT_POSIX_SHELL();
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, std::string> vars;
  };
  FakePager pager;
  std::vector<Case> cases = {
      {"short output", {"version"}, {{"QOR_CLI_PAGER", pager.command}, {"LINES", "40"}}},
      {"QOR_CLI_PAGER empty", kCatalogue, {{"QOR_CLI_PAGER", ""}, {"PAGER", pager.command}}},
      {"QOR_CLI_PAGER=cat", kCatalogue, {{"QOR_CLI_PAGER", "cat"}}},
      {"a pager that cannot start", kCatalogue, {{"QOR_CLI_PAGER", "/nonexistent/pager -x"}}},
      {"screen size unknown", kCatalogue, {{"QOR_CLI_PAGER", pager.command}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plain = RunCLI(c.args);
    c.vars["COLUMNS"] = "200";
    if (!c.vars.contains("LINES") && c.name != "screen size unknown") c.vars["LINES"] = "40";
    auto r = RunCLI(c.args, sys::Environment(c.vars), "", "qor-cli", onATerminal);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, plain.out);
    EXPECT_FALSE(pager.started());
  }
}

TEST_F(TerminalOutputTest, OneLongLinePagesToo) {
  SKIP_WITHOUT_POSIX_SHELL();
  FakePager pager;
  // Compact JSON: one line of about 130,000 bytes, far more than 40 lines of 200 columns.
  sys::Environment env({{"QOR_CLI_PAGER", pager.command}, {"COLUMNS", "200"}, {"LINES", "40"}});
  const std::vector<std::string> args = {"service", "catalog", "-o", "raw"};
  const auto plain = RunCLI(args);
  auto r = RunCLI(args, env, "", "qor-cli", onATerminal);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(readFile(pager.got), plain.out);
}

TEST_F(TerminalOutputTest, APagerQuitEndsTheRunQuietly) {
  SKIP_WITHOUT_POSIX_SHELL();
  // As the program does (Main): a write to a pager that quit fails instead of killing the run.
#ifndef _WIN32
  auto* previous = std::signal(SIGPIPE, SIG_IGN);
#endif
  // Reads two lines and quits, as q in a pager does: the rest of the output has no reader.
  sys::Environment env(
      {{"QOR_CLI_PAGER", "sh -c 'head -n 2 >/dev/null'"}, {"LINES", "10"}, {"COLUMNS", "200"}});
  auto r = RunCLI({"service", "catalog", "-o", "table"}, env, "", "qor-cli", onATerminal);
#ifndef _WIN32
  std::signal(SIGPIPE, previous);
#endif
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
}

TEST_F(TerminalOutputTest, TablesFitTheWidthWithANoteOnWhatWasLeftOut) {
  sys::Environment env({{"QOR_CLI_PAGER", ""}, {"COLUMNS", "40"}});
  struct Case {
    std::string name;
    std::vector<std::string> args;
  };
  std::vector<Case> cases = {
      {"a view's table", kCatalogue},
      {"a raw table", {"service", "catalog", "-o", "table"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = RunCLI(c.args, env, "", "qor-cli", onATerminal);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
      ASSERT_LE(text::DisplayWidth(line), 40u) << line;
    EXPECT_GT(count, 381u) << "wrapped cells take more lines";
    EXPECT_NE(r.err.find(" left out to fit the terminal's width of 40: choose columns with "
                         "--fields, or see every column with -o csv or -o json\n"),
              std::string::npos)
        << r.err;
  }
  auto view = RunCLI(kCatalogue, env, "", "qor-cli", onATerminal);
  EXPECT_EQ(view.err, DroppedColumnsNote(3, 40));
  EXPECT_EQ(view.err,
            "3 columns left out to fit the terminal's width of 40: choose columns with --fields, "
            "or see every column with -o csv or -o json\n");
}

TEST_F(TerminalOutputTest, PipedOutputIsUntouched) {
  FakePager pager;
  sys::Environment env({{"QOR_CLI_PAGER", pager.command}, {"COLUMNS", "40"}, {"LINES", "5"}});
  for (const auto& args : std::vector<std::vector<std::string>>{
           kCatalogue, {"service", "catalog", "-o", "table"}, {"service", "catalog"}}) {
    SCOPED_TRACE(qor::testing::JoinArgs(args));
    const auto plain = RunCLI(args);
    auto r = RunCLI(args, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(pager.started());
  }
}

}  // namespace
}  // namespace qor::cmdutil
