// The progress display of the built program as a person and a program see it: under a real
// pseudo-terminal (util-linux `script`) and through a pipe.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/TestServer.h"
#include "support/child_process.h"
#include "support/paths.h"
#include "support/shell.h"
#include "support/signed_in.h"
#include "text/json.h"

namespace qor::cmd::root {
namespace {

using qor::testing::SignedInHome;

// Runs the built program's paged part search against a local test server and checks what reaches
// its standard error. A fixture answers the search with 120 parts over three pages and supplies
// the command in two forms, as a shell line or as an argument vector with environment. One test
// runs the shell line on a pseudo-terminal and expects a line redrawn in place, then protocol
// lines once an environment variable asks for them. The other starts the child directly and
// compares its piped protocol lines byte for byte.
constexpr const char* kSearch = "/partV2/category/listData";

using qor::testing::CaptureShell;
using qor::testing::ShellQuote;

struct Fixture {
  test::TestServer server;
  // Declared after server because its initializer needs the running server's base URL.
  SignedInHome home{server.BaseURL()};
  Fixture() {
    // 120 parts, three pages of 50.
    server.On("POST", kSearch, [](const httplib::Request& req, httplib::Response& res) {
      auto page = text::ParseJSON(req.body).value().as_object().at("pageNum").as_int64();
      // Pages 1 and 2 get 50 items and page 3 gets 20, which adds up to the reported 120. The
      // parentheses select the count-and-value constructor; braces would build a two-element
      // array.
      boost::json::array items(page < 3 ? 50 : 20, boost::json::object{{"id", page}});
      boost::json::object answer{{"list", std::move(items)}, {"total", 120}};
      res.set_content(text::EncodeCompact(answer).value(), "application/json");
    });
  }
  // The search's arguments and its whole environment.
  std::vector<std::string> searchArgs() const {
    return {qor::testing::BuiltExecutable("qor-cli"), "part", "search", "--all", "-o", "raw"};
  }
  std::vector<std::string> searchEnv() const {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TERM=xterm"};
    const sys::Environment own = home.Env();
    for (const auto& [k, v] : own.vars())
      env.push_back(k + "=" + v);
    return env;
  }
  // The search as a shell command line with a clean environment (its output is for the caller
  // to drop).
  std::string search(const std::string& extraEnv) const {
    // extraEnv goes in unquoted, so it must already be valid shell words; an empty one leaves just
    // a spare space.
    std::string cmd = "env -i PATH=/usr/bin:/bin TERM=xterm " + extraEnv;
    const sys::Environment env = home.Env();
    for (const auto& [k, v] : env.vars())
      cmd += " " + k + "=" + ShellQuote(v);
    return cmd + " " + ShellQuote(qor::testing::BinaryDir() + "/qor-cli") +
           " part search --all -o raw";
  }
};

TEST(ProgressDisplay, LiveLineUnderAPseudoTerminal) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a pseudo-terminal made by util-linux script";
#endif
  if (CaptureShell("command -v script").empty())
    GTEST_SKIP() << "util-linux script is not installed";
  Fixture fx;
  // The inner redirection drops the search results, so the terminal receives what the program
  // writes to standard error. The outer /dev/null is script's own recording file.
  std::string shown = CaptureShell("script -qec " + ShellQuote(fx.search("") + " >/dev/null") +
                                   " /dev/null </dev/null");
  EXPECT_EQ(shown.find("@progress:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r\x1b[K获取所有备件  已获取第 1 页，共 50 / 120 条记录  "),
            std::string::npos)
      << shown;
  auto last = shown.rfind("\r\x1b[K");
  ASSERT_NE(last, std::string::npos) << shown;
  // The erase prefix is four bytes (CR, ESC, [, K), so last + 4 means the completion message
  // directly follows the final redraw.
  EXPECT_EQ(shown.find("获取所有备件  获取完成，共 120 条记录  ", last), last + 4) << shown;

  std::string forced = CaptureShell(
      "script -qec " + ShellQuote(fx.search("QOR_CLI_PROGRESS=lines") + " >/dev/null") +
      " /dev/null </dev/null");
  EXPECT_EQ(forced.find("\x1b[K"), std::string::npos) << forced;
  EXPECT_NE(forced.find(R"(@progress:{"current":120,"done":true)"), std::string::npos) << forced;
}

TEST(ProgressDisplay, ProtocolLinesThroughAPipe) {
  Fixture fx;
  qor::testing::Pipe errPipe;
  ASSERT_TRUE(qor::testing::MakePipe(errPipe));
  qor::testing::ChildSpec spec;
  spec.argv = fx.searchArgs();
  spec.env = fx.searchEnv();
  spec.err = qor::testing::Stream::Fd(errPipe.write);
  auto child = qor::testing::Child::Start(spec);
  // The parent's copy of the write end must be closed before reading, or ReadAll would never see
  // end of file. Reading comes before Wait so that a full pipe cannot block the child.
  qor::testing::CloseFd(errPipe.write);
  ASSERT_TRUE(child.has_value());
  std::string err = qor::testing::ReadAll(errPipe.read);
  qor::testing::CloseFd(errPipe.read);
  EXPECT_EQ(child->Wait(), 0);
  EXPECT_EQ(err.find('\r'), std::string::npos) << err;
  // The count grows 50, 100, 120, and the closing line repeats 120 with done set. The total stays
  // 0 here although the server answers 120.
  EXPECT_EQ(
      err,
      R"(@progress:{"current":50,"done":false,"label":"获取所有备件","message":"已获取第 1 页，共 50 条记录","op_id":"fetch-all-spareparts","total":0})"
      "\n"
      R"(@progress:{"current":100,"done":false,"label":"获取所有备件","message":"已获取第 2 页，共 100 条记录","op_id":"fetch-all-spareparts","total":0})"
      "\n"
      R"(@progress:{"current":120,"done":false,"label":"获取所有备件","message":"已获取第 3 页，共 120 条记录","op_id":"fetch-all-spareparts","total":0})"
      "\n"
      R"(@progress:{"current":120,"done":true,"label":"获取所有备件","message":"获取完成，共 120 条记录","op_id":"fetch-all-spareparts","total":0})"
      "\n");
}

}  // namespace
}  // namespace qor::cmd::root
