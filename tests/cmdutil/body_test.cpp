/*
 * Checks how request bodies and query values are assembled from flags, and how raw JSON responses
 * are printed. The body tests write real files to a scratch directory and compare exact texts or
 * error messages. Results carry either a value or an error, so the tests assert which one is
 * present before reading it.
 */
#include "cmdutil/body.h"

#include <gtest/gtest.h>

#include <sstream>

#include "spec/scratch_dir.h"

namespace qor::cmdutil {
namespace {

TEST(ParseBodyFlags, Precedence) {
  qor::testing::ScratchDir dir;
  dir.write("body.json", R"({"from":"file"})");
  std::string path = (dir.path() / "body.json").string();
  boost::json::value fallback = {{"a", 1}};
  struct Case {
    std::string data, file;
    const boost::json::value* fallback;
    std::string want, wantErr;
  };
  // A file wins over data, and data over the fallback. Data that is only blanks counts as not
  // given, but other data is returned untrimmed, as the second row shows. An unreadable file is an
  // error in itself.
  std::vector<Case> cases = {
      {R"({"from":"data"})", path, nullptr, R"({"from":"file"})", ""},
      {" {\"x\":1} ", "", nullptr, " {\"x\":1} ", ""},
      {"   ", "", &fallback, R"({"a":1})", ""},
      {"   ", "", nullptr, "", "missing request body, pass --data or --file"},
      {"", "/nonexistent/body.json", nullptr, "",
       "read body file: open /nonexistent/body.json: no such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data + "|" + c.file);
    auto r = ParseBodyFlags(c.data, c.file, c.fallback);
    if (c.wantErr.empty()) {
      ASSERT_TRUE(r.has_value()) << r.error().message();
      EXPECT_EQ(*r, c.want);
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message(), c.wantErr);
    }
  }
  // With an optional body, no input is a success with empty text, and a blank file name counts as
  // none.
  EXPECT_EQ(*ParseOptionalBodyFlags("", " "), "");
}

// A body file that cannot serve as a JSON body is an error, never an empty or default body: the
// data and the fallback are not used instead.
TEST(ParseBodyFlags, FileThatIsNoJSONBody) {
  qor::testing::ScratchDir dir;
  dir.write("empty.json", "");
  dir.write("blank.json", " \n\t");
  dir.write("text.json", "name=x");
  // Writing a file below it creates the directory "sub", which the first row then passes as if it
  // were a body file.
  dir.write("sub/keep", "");
  const std::string base = dir.path().string();
  boost::json::value fallback = {{"a", 1}};
  struct Case {
    std::string file;
    std::string wantErr;
  };
  std::vector<Case> cases = {
      {base + "/sub", "read body file: read " + base + "/sub: is a directory"},
      {base + "/missing.json",
       "read body file: open " + base + "/missing.json: no such file or directory"},
      {base + "/empty.json", "read body file: " + base + "/empty.json is empty"},
      {base + "/blank.json", "read body file: " + base + "/blank.json is empty"},
      {base + "/text.json", "read body file: " + base + "/text.json: invalid JSON: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The data is valid JSON here, so an error proves that the named file was not silently passed
    // over.
    for (auto r : {ParseBodyFlags("{}", c.file, &fallback), ParseOptionalBodyFlags("{}", c.file)}) {
      ASSERT_FALSE(r.has_value()) << *r;
      // Tests for a prefix, because the parser's own detail follows "invalid JSON: ".
      EXPECT_EQ(r.error().message().rfind(c.wantErr, 0), 0u) << r.error().message();
    }
  }
}

TEST(ParseQueryPairs, Cases) {
  // Commas separate pairs within an argument and the first equals sign splits a pair, so "x=y=z"
  // gives x the value "y=z". A repeated key collects its values in order: a gets 1, then 3.
  auto r = ParseQueryPairs({"a=1,b=2", "a=3", " k= ", "x=y=z"});
  ASSERT_TRUE(r.has_value());
  ASSERT_TRUE(r->has_value());
  QueryValues want = {{"a", {"1", "3"}}, {"b", {"2"}}, {"k", {""}}, {"x", {"y=z"}}};
  EXPECT_EQ(**r, want);
  // Nothing but separators is a success that holds no value, distinct from an error.
  auto blank = ParseQueryPairs({" , "});
  ASSERT_TRUE(blank.has_value());
  EXPECT_FALSE(blank->has_value());
  // "key=a,b" is cut at the comma, which leaves "b" without an equals sign.
  for (const auto& [pair, want] : std::vector<std::pair<std::string, std::string>>{
           {"=x", "query key is empty: =x"}, {"key=a,b", "query must use key=value form: b"}}) {
    SCOPED_TRACE(pair);
    auto bad = ParseQueryPairs({pair});
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().message(), want);
  }
  EXPECT_EQ(SplitCommaValues({" a ,, b", "c"}), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(PrintRawJSON, NullAndExactIntegers) {
  for (const char* fmt : {"json", "yaml", "raw"}) {
    SCOPED_TRACE(fmt);
    std::ostringstream out;
    IOStreams io{.out = &out, .outputFormat = fmt};
    ASSERT_TRUE(PrintRawJSON(io, "null").has_value());
    EXPECT_EQ(out.str(), "null\n");
  }
  std::ostringstream out;
  IOStreams io{.out = &out, .outputFormat = "raw"};
  // 9007199254740993 is 2^53 + 1, which a double cannot hold; a detour through floating point
  // would print a different last digit.
  ASSERT_TRUE(PrintRawJSON(io, R"({"id":9007199254740993})").has_value());
  EXPECT_EQ(out.str(), "{\"id\":9007199254740993}\n");
  auto bad = PrintRawJSON(io, "{bad");
  ASSERT_FALSE(bad.has_value());
  EXPECT_TRUE(bad.error().message().starts_with("decode response payload: "))
      << bad.error().message();
}

}  // namespace
}  // namespace qor::cmdutil
