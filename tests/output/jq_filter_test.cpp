/*
 * Checks the --jq filter, which has two ways to a result. ParsePlainPath recognises simple paths,
 * and FilterJQ follows those in the JSON text, so integers keep their digits; other expressions
 * run in libjq, where large integers are rounded. Strings are written raw and other results as
 * compact JSON, one to a line. The remaining tests cover what goes to the error stream, how a
 * failed write ends a program, the wording of errors, and the message when libjq cannot be loaded.
 */
#include "output/jq_filter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "output/jq_path.h"
#include "output/libjq.h"
#include "output/stream.h"

namespace qor::output {
namespace {

TEST(ParsePlainPath, PathsAndOtherExpressions) {
  using Steps = std::vector<PathStep>;
  struct Case {
    std::string expr;
    std::optional<Steps> want;
  };
  // An empty list of steps is the identity path and differs from nullopt, which says that the
  // expression is not a plain path. Spaces around the whole expression are accepted but not inside
  // it, so ". a" is turned down. Keys become string steps and indexes become integer steps,
  // negative ones included.
  std::vector<Case> cases = {
      {".", Steps{}},
      {"  .  ", Steps{}},
      {".a", Steps{"a"}},
      {".a.b_2[0].c", Steps{"a", "b_2", std::int64_t{0}, "c"}},
      {R"(.["k y"])", Steps{"k y"}},
      {R"(."k\"q")", Steps{"k\"q"}},
      {".[2]", Steps{std::int64_t{2}}},
      {".a[-1][\"x\"]", Steps{"a", std::int64_t{-1}, "x"}},
      {"", std::nullopt},
      {"a", std::nullopt},
      {".a.[0]", std::nullopt},
      {".a | .b", std::nullopt},
      {".[]", std::nullopt},
      {".a?", std::nullopt},
      {".[1.5]", std::nullopt},
      {".[\"open", std::nullopt},
      {".1a", std::nullopt},
      {"..", std::nullopt},
      {". a", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(ParsePlainPath(c.expr), c.want);
  }
}

TEST(FilterJQ, Results) {
  struct Case {
    std::string name, json, expr, want;
  };
  // The id is 2^53 + 1, which no double can hold, so it shows which way an expression went: .id
  // gives 9007199254740993 from the text, while .id + 0 goes through libjq and gives
  // 9007199254740992.
  const std::string doc =
      R"({"id":9007199254740993,"a":{"b":[{"c":"x<y"},{"c":12345678901234567890}]},)"
      R"("s":"line","n":null,"l":[1,2,3]})";
  std::vector<Case> cases = {
      // Plain paths: followed in the text, integers exact.
      {"identity compacts", "{\n  \"a\": [1, 2]\n}\n", ".", "{\"a\":[1,2]}\n"},
      {"exact integer", doc, ".id", "9007199254740993\n"},
      {"exact integer deep", doc, ".a.b[1].c", "12345678901234567890\n"},
      {"string raw", doc, ".a.b[0].c", "x<y\n"},
      {"missing key", doc, ".nope.deeper", "null\n"},
      {"null member", doc, ".n", "null\n"},
      {"negative index", doc, ".l[-1]", "3\n"},
      {"index out of range", doc, ".l[7]", "null\n"},
      {"bracket key", doc, R"(.["s"])", "line\n"},
      // Other programs: libjq.
      {"several results", doc, ".l[]", "1\n2\n3\n"},
      {"strings raw, others compact", doc, ".s, .a.b[0], [.l[0]]", "line\n{\"c\":\"x<y\"}\n[1]\n"},
      {"no results", doc, "empty", ""},
      {"libjq rounds large integers", doc, ".id + 0", "9007199254740992\n"},
      {"each value of a sequence", "1 2", ". * 10", "10\n20\n"},
      {"arithmetic", "[1]", ".[0] + 1", "2\n"},
      {"blank output gives nothing", "  \n", ".", ""},
      // input and inputs read the values that follow; debug passes its value on.
      {"input pairs values", "1 2 3 4", "[., input]", "[1,2]\n[3,4]\n"},
      {"inputs gathers the rest", "1 2 3", "[., inputs]", "[1,2,3]\n"},
      {"debug passes on", "{\"a\":[1]}", "debug", "{\"a\":[1]}\n"},
      {"debug in a pipe", "{\"a\":[1]}", ".a | debug | length", "1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    auto r = FilterJQ(out, c.json, c.expr);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(out.str(), c.want);
  }
}

TEST(FilterJQ, DebugMessagesGoToTheErrorStream) {
  std::ostringstream out, err;
  // The debug message holds the value at that point of the pipe, here the list under a, and must
  // not mix with the results in out.
  auto r = FilterJQ(out, R"({"a":[1,"x"]})", ".a | debug | .[1]", &err);
  ASSERT_TRUE(r.has_value()) << r.error().message();
  EXPECT_EQ(out.str(), "x\n");
  EXPECT_EQ(err.str(), "[\"DEBUG:\",[1,\"x\"]]\n");
}

// A stream that takes limit bytes and then fails, as a pipe does once its reader has gone.
class ClosingBuffer : public std::streambuf {
 public:
  explicit ClosingBuffer(std::size_t limit) : limit_(limit) {}
  std::size_t taken = 0;

 protected:
  // The buffer sets up no put area, so a character written singly arrives here. Returning eof
  // makes the ostream set its badbit, which is how the writer learns of the failure.
  int_type overflow(int_type c) override {
    if (taken >= limit_) return traits_type::eof();
    ++taken;
    return c;
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    // A block is taken whole or not at all. Returning fewer than n characters tells the ostream
    // that the write failed, and taken stays at or below limit_ either way.
    if (taken + static_cast<std::size_t>(n) > limit_) return 0;
    taken += static_cast<std::size_t>(n);
    return n;
  }

 private:
  std::size_t limit_;
};

// A program without end stops at the first write that fails.
TEST(FilterJQ, StopsWhenTheOutputFails) {
  // The range does have an end, but at 1e18 results it is out of reach in practice. If the filter
  // ignored a failed write, this test would hang rather than fail.
  for (const char* expr : {"repeat(1)", "range(1e18)", "1 | recurse(. + 1)"}) {
    SCOPED_TRACE(expr);
    ClosingBuffer buffer(100);
    std::ostream out(&buffer);
    auto r = FilterJQ(out, "1", expr);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "write output failed");
    // The cause is looked up by type as well, so callers can tell a closed output from a mistake
    // in the expression without comparing messages.
    EXPECT_NE(FindCause<WriteFailed>(r.error()), nullptr);
  }
}

TEST(FilterJQ, Errors) {
  struct Case {
    std::string name, json, expr, wantPrefix, wantOut;
  };
  std::vector<Case> cases = {
      {"compile error", "{}", ".a |||", "--jq: syntax error", ""},
      {"unknown function", "{}", "nosuchfn(1)", "--jq: nosuchfn/1 is not defined", ""},
      {"run error from a plain path", "[1]", ".a", "--jq: Cannot index array with string \"a\"",
       ""},
      {"run error after results", "[1,\"x\"]", ".[] | . + 1", "--jq: string (\"x\") and number",
       "2\n"},
      {"error()", "{}", "error(\"boom\")", "--jq: boom", ""},
      {"not JSON", "<html>", ".", "--jq: the output is not JSON", ""},
      // libjq's own word for it, as jq prints it.
      {"input after the last value", "1", "input", "--jq: break", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    auto r = FilterJQ(out, c.json, c.expr);
    ASSERT_FALSE(r.has_value());
    // rfind with position 0 matches at the very start or not at all, which makes this a prefix
    // check; the wording after the prefix is left open.
    EXPECT_EQ(r.error().message().rfind(c.wantPrefix, 0), 0u) << r.error().message();
    EXPECT_EQ(r.error().message().find('\n'), std::string::npos) << r.error().message();
    // Results written before the error stay written: for [1,"x"] the first element gives 2, then
    // adding 1 to the string fails.
    EXPECT_EQ(out.str(), c.wantOut);
  }
}

TEST(OpenLibJQ, MissingLibraryNamesThePackage) {
#ifdef _WIN32
  GTEST_SKIP() << "libjq is linked into the Windows program: there is no library to miss";
#endif
  // The name must be one that the loader cannot find, so the test does not depend on whether libjq
  // is installed.
  auto jq = OpenLibJQ("libjq-not-installed.so.1");
  ASSERT_FALSE(jq.has_value());
  EXPECT_EQ(jq.error().message().rfind("--jq needs libjq (Debian package libjq1): ", 0), 0u)
      << jq.error().message();
}

}  // namespace
}  // namespace qor::output
