// Tables and long output of the built program as a person at a terminal sees them (under a
// real pseudo-terminal made by util-linux `script`, its size set with stty) and as a program
// reading a pipe gets them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "spec/scratch_dir.h"
#include "support/TestServer.h"
#include "support/paths.h"
#include "support/shell.h"
#include "support/signed_in.h"
#include "text/json.h"
#include "text/width.h"

namespace qor::cmd::root {
namespace {

using qor::testing::SignedInHome;

// Checks how the built program lays out tables, pages long output and draws progress, depending on
// where its output goes. A fixture serves 120 parts in three pages and builds one shell command
// line, which the tests run on a pseudo-terminal of a chosen size or through a pipe. The piped
// text serves as the reference for what a pager should receive. The interactive pager test uses a
// tmux session instead, because it has to press keys and read the screen while the program is
// still running. Commands run through script or the pipe start in the fixture's scratch directory,
// where a test can leave a pager script.
constexpr const char* kSearch = "/partV2/category/listData";

using qor::testing::CaptureShell;
using qor::testing::ShellQuote;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of what a terminal was sent (the terminal ends lines with "\r\n").
std::vector<std::string> screenLines(const std::string& shown) {
  // For example, "a\r\nb" gives "a" and "b": a last piece without a newline is kept, while text
  // ending in a newline adds no empty line after it.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = shown.find('\n', start)) != std::string::npos; start = nl + 1) {
    std::string line = shown.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (start < shown.size()) lines.push_back(shown.substr(start));
  return lines;
}

struct Fixture {
  test::TestServer server;
  // The base URL comes from server, so server has to be declared first.
  SignedInHome home{server.BaseURL()};
  qor::testing::ScratchDir scratch;
  Fixture() {
    // 120 spare parts with Chinese names, three pages of 50.
    server.On("POST", kSearch, [](const httplib::Request& req, httplib::Response& res) {
      auto page = text::ParseJSON(req.body).value().as_object().at("pageNum").as_int64();
      boost::json::array items;
      // Serial numbers restart on each page, so a one-page search shows SP-0 to SP-49 and a search
      // with --all repeats them.
      for (int i = 0; i < (page < 3 ? 50 : 20); ++i) {
        items.push_back(boost::json::object{{"serialNumber", "SP-" + std::to_string(i)},
                                            {"name", "高压清洗机配套喷枪组件（不锈钢）"},
                                            {"type", "清洗设备配件"},
                                            {"standard", "DN15 / 1.5 MPa"},
                                            {"unit", "个"},
                                            {"salePrice", 12.5},
                                            {"costPrice", 8},
                                            {"enable", 1},
                                            {"createTime", "2026-12-01 08:30:00"}});
      }
      boost::json::object answer{{"list", std::move(items)}, {"total", 120}};
      res.set_content(text::EncodeCompact(answer).value(), "application/json");
    });
  }
  // The program run by a shell with a clean environment and extraEnv.
  std::string run(const std::string& extraEnv, const std::string& args) const {
    // extraEnv is unquoted so that it can carry several assignments at once, such as "COLUMNS=40
    // LINES=5". env -i keeps the caller's own pager and terminal variables out of the run.
    std::string cmd = "env -i PATH=/usr/bin:/bin TERM=xterm " + extraEnv;
    const sys::Environment env = home.Env();
    for (const auto& [k, v] : env.vars())
      cmd += " " + k + "=" + ShellQuote(v);
    return cmd + " " + ShellQuote(qor::testing::BinaryDir() + "/qor-cli") + " " + args;
  }
  // What the terminal shows of command run on a pseudo-terminal of the given size.
  std::string onTerminal(int columns, int rows, const std::string& command) const {
    // stty runs inside script, so it sizes the new pseudo-terminal before the program starts. The
    // cd lets relative names such as ./pager.sh resolve in the scratch directory.
    std::string inner = "stty cols " + std::to_string(columns) + " rows " + std::to_string(rows) +
                        "; cd " + ShellQuote(scratch.path().string()) + " && " + command;
    return CaptureShell("script -qec " + ShellQuote(inner) + " /dev/null </dev/null");
  }
  std::string piped(const std::string& command) const {
    return CaptureShell("cd " + ShellQuote(scratch.path().string()) + " && " + command +
                        " 2>/dev/null");
  }
};

bool haveScript() {
  return !CaptureShell("command -v script").empty();
}

TEST(TerminalDisplay, TableFitsTheTerminalAndSaysWhatItLeftOut) {
  if (!haveScript()) GTEST_SKIP() << "util-linux script is not installed";
  Fixture fx;
  // The empty pager setting and the 200 rows keep paging out of this test, so just the width
  // matters.
  std::string shown = fx.onTerminal(80, 200, fx.run("QOR_CLI_PAGER=", "part search -o table"));
  auto lines = screenLines(shown);
  ASSERT_GT(lines.size(), 10u) << shown;
  std::size_t tableLines = 0;
  for (const auto& line : lines) {
    // Table rows start with '|' and borders with '+'; other lines, such as the note about left-out
    // columns, are not measured.
    if (line.empty() || (line[0] != '|' && line[0] != '+')) continue;
    ++tableLines;
    SCOPED_TRACE(line);
    // Every line of the table is as wide as the terminal: the columns line up.
    EXPECT_EQ(text::DisplayWidth(line), 80u);
  }
  // Guards against the loop passing because it found no table lines to measure.
  EXPECT_GT(tableLines, 10u) << shown;
  EXPECT_NE(shown.find("高压清洗"), std::string::npos) << shown;
  EXPECT_NE(shown.find("2 columns left out to fit the terminal's width of 80: choose columns "
                       "with --fields, or see every column with -o csv or -o json"),
            std::string::npos)
      << shown;
}

TEST(TerminalDisplay, PipedOutputIsAsWideAsItIs) {
#ifdef _WIN32
  GTEST_SKIP() << "runs the program through env and a POSIX shell";
#endif
  Fixture fx;
  // Today's output: what a run with no terminal variables writes.
  const std::string plain = fx.piped(fx.run("", "part search -o table"));
  ASSERT_NE(plain.find("高压清洗机配套喷枪组件（不锈钢）"), std::string::npos) << plain;
  for (const std::string args : {"part search -o table", "part search --all -o table"}) {
    SCOPED_TRACE(args);
    const std::string before = fx.piped(fx.run("", args));
    // A narrow size, a pager that does not exist and one that fails must all leave piped output
    // identical.
    const std::string after =
        fx.piped(fx.run("COLUMNS=40 LINES=5 QOR_CLI_PAGER=/nonexistent PAGER=false", args));
    EXPECT_EQ(after, before);
    EXPECT_GT(screenLines(after).size(), 5u);
  }
  EXPECT_GT(text::DisplayWidth(screenLines(plain).front()), 80u);
}

TEST(TerminalDisplay, LongOutputGoesThroughThePager) {
  if (!haveScript()) GTEST_SKIP() << "util-linux script is not installed";
  Fixture fx;
  // The pager prints nothing and saves its input to got.txt, so the test can tell paged output
  // from output written straight to the terminal.
  fx.scratch.write("pager.sh", "#!/bin/sh\ncat > got.txt\n");
  std::filesystem::permissions(fx.scratch.path() / "pager.sh", std::filesystem::perms::owner_all);
  const std::filesystem::path got = fx.scratch.path() / "got.txt";
  const std::string args = "part search -o table";
  const std::string plain = fx.piped(fx.run("", args));

  // The table fits 200 columns, and is longer than 30 rows: the pager gets it as it is.
  std::string shown = fx.onTerminal(200, 30, fx.run("QOR_CLI_PAGER=./pager.sh", args));
  EXPECT_EQ(shown.find("SP-1"), std::string::npos) << shown;
  // Comparing with the piped run shows that the pager receives the full table, neither cut nor
  // restyled.
  EXPECT_EQ(readFile(got), plain);
  // Removed so that the cases below can take the file's absence as proof that pager.sh did not
  // run.
  std::filesystem::remove(got);

  struct Case {
    std::string name;
    std::string env;
    int rows;
  };
  // Each case must put the table on the screen directly. In the second, QOR_CLI_PAGER is set but
  // empty and has to win over PAGER, which names a working script.
  std::vector<Case> plainCases = {
      {"fits the screen", "QOR_CLI_PAGER=./pager.sh", 200},
      {"turned off", "QOR_CLI_PAGER= PAGER=./pager.sh", 30},
      {"cat", "QOR_CLI_PAGER=cat", 30},
      {"a pager that cannot start", "QOR_CLI_PAGER=./no-such-pager", 30},
  };
  for (const auto& c : plainCases) {
    SCOPED_TRACE(c.name);
    shown = fx.onTerminal(200, c.rows, fx.run(c.env, args + "; echo status=$?"));
    EXPECT_FALSE(std::filesystem::exists(got));
    // SP-49 is the last of the page's 50 rows, so finding it shows the table was written to its
    // end.
    EXPECT_NE(shown.find("| SP-49 "), std::string::npos) << shown;
    EXPECT_NE(shown.find("status=0"), std::string::npos) << shown;
  }
  // A pager that quits at once: the run ends quietly, successfully.
  shown = fx.onTerminal(200, 10,
                        fx.run("QOR_CLI_PAGER=true", "part search --all -o table; echo status=$?"));
  // The command true exits without reading its input, so the program may be writing to a closed
  // pipe; that must not count as a failure.
  EXPECT_NE(shown.find("status=0"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Error"), std::string::npos) << shown;
}

// A terminal of tmux's, on a server of its own.
class Tmux {
 public:
  // The process id in the socket name keeps parallel test processes apart. Two objects alive in
  // one process would share a server, and the first destroyed would end both.
  Tmux(int columns, int rows, const std::string& command)
      : socket_("qor-term-" + std::to_string(::getpid())) {
    CaptureShell(tmux("new-session -d -x " + std::to_string(columns) + " -y " +
                      std::to_string(rows) + " " + ShellQuote(command)));
  }
  ~Tmux() { CaptureShell(tmux("kill-server") + " 2>/dev/null"); }
  void Keys(const std::string& keys) { CaptureShell(tmux("send-keys " + keys)); }
  std::string Screen() { return CaptureShell(tmux("capture-pane -p")); }
  // The screen once it shows text, waiting up to five seconds.
  std::string WaitFor(const std::string& text) {
    std::string screen;
    for (int i = 0; i < 50; ++i) {
      screen = Screen();
      if (screen.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // After a timeout this is the last screen captured, so the caller's own check fails and can
    // print it.
    return screen;
  }

 private:
  std::string tmux(const std::string& args) const {
    // -L selects the private server by socket name, and -f /dev/null keeps the user's tmux
    // configuration from changing the result.
    return "LANG=C.UTF-8 tmux -u -L " + socket_ + " -f /dev/null " + args;
  }
  std::string socket_;
};

TEST(TerminalDisplay, TheDefaultPagerQuitsQuietly) {
  if (CaptureShell("command -v tmux").empty() || CaptureShell("command -v less").empty()) {
    GTEST_SKIP() << "tmux or less is not installed";
  }
  Fixture fx;
  fx.scratch.write("status.txt", "");
  const std::string status = (fx.scratch.path() / "status.txt").string();
  // The status redirection covers echo alone, so the program still writes to the terminal. The
  // sleep keeps the session open after the program ends so its screen can be read. term is
  // declared after fx and is therefore destroyed first, ending the session before its server and
  // directory go.
  Tmux term(80, 24,
            fx.run("LANG=C.UTF-8", "part search --all -o table; echo status=$? > " +
                                       ShellQuote(status) + "; sleep 30"));
  // less shows the first screen and waits.
  std::string screen = term.WaitFor("| SP-0 ");
  EXPECT_NE(screen.find("| 编号  |"), std::string::npos) << screen;
  // Still empty, which shows the program has not finished while less waits for a key.
  EXPECT_EQ(readFile(status), "");
  term.Keys("q");
  for (int i = 0; i < 50 && readFile(status).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(readFile(status), "status=0\n");
  EXPECT_EQ(term.Screen().find("Error"), std::string::npos);
}

TEST(TerminalDisplay, ProgressLineFitsANarrowTerminal) {
  if (!haveScript()) GTEST_SKIP() << "util-linux script is not installed";
  Fixture fx;
  std::string shown = fx.onTerminal(30, 24, fx.run("", "part search --all -o raw >/dev/null"));
  std::size_t drawn = 0;
  for (std::size_t at = shown.find("\r\x1b[K"); at != std::string::npos; ++drawn) {
    std::size_t next = shown.find("\r\x1b[K", at + 1);
    // Takes the text between two erase prefixes of four bytes each: with at = 0 and next = 30 it
    // is the 26 bytes from offset 4. The last redraw runs to the end of the output.
    std::string text =
        shown.substr(at + 4, next == std::string::npos ? std::string::npos : next - at - 4);
    // Cuts off the line ending and whatever follows it, which would otherwise count towards the
    // width.
    if (auto end = text.find_first_of("\r\n"); end != std::string::npos) text.resize(end);
    SCOPED_TRACE(text);
    // At most 29 columns, so the last column stays free and the line cannot wrap.
    EXPECT_LT(text::DisplayWidth(text), 30u);
    at = next;
  }
  // One redraw for each of the three pages and one for completion.
  EXPECT_EQ(drawn, 4u) << shown;
  // Wide enough, the line shows the total the service reported.
  shown = fx.onTerminal(100, 24, fx.run("", "part search --all -o raw >/dev/null"));
  EXPECT_NE(shown.find("\r\x1b[K获取所有备件  已获取第 3 页，共 120 / 120 条记录  "),
            std::string::npos)
      << shown;
}

}  // namespace
}  // namespace qor::cmd::root
