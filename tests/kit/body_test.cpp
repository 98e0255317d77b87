#include "kit/body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spec/scratch_dir.h"

namespace qor::kit {
namespace {

const char* ruleName(Blank b) {
  switch (b) {
    case Blank::Missing:
      return "Missing";
    case Blank::Empty:
      return "Empty";
    case Blank::Quick:
      return "Quick";
    case Blank::QuickWhenUnset:
      return "QuickWhenUnset";
  }
  return "?";
}

// The file wins over --data, --data goes as given, and what blank flags give is the rule's.
TEST(Body, FileThenDataThenTheBlankRule) {
  qor::testing::ScratchDir dir;
  dir.write("body.json", R"({"from":"file"})");
  const std::string path = (dir.path() / "body.json").string();
  const std::string missing = "missing request body, pass --data or --file";
  QuickBody quick = [] { return Result<std::string>(R"({"a":1})"); };
  struct Case {
    std::string data, file;
    Blank blank;
    std::string want, wantErr;
  };
  std::vector<Case> cases = {
      {R"({"from":"data"})", path, Blank::Missing, R"({"from":"file"})", ""},
      {R"({"from":"data"})", path, Blank::QuickWhenUnset, R"({"from":"file"})", ""},
      {" {\"x\":1} ", "", Blank::Missing, " {\"x\":1} ", ""},
      {" {\"x\":1} ", "", Blank::Quick, " {\"x\":1} ", ""},
      {"   ", "", Blank::Missing, "", missing},
      {"", "", Blank::Missing, "", missing},
      {"", " ", Blank::Empty, "", ""},
      {"   ", "", Blank::Empty, "", ""},
      {"   ", "", Blank::Quick, R"({"a":1})", ""},
      {"", "", Blank::Quick, R"({"a":1})", ""},
      // Neither flag given: the quick flags; a flag given only blanks is no body at all.
      {"", "", Blank::QuickWhenUnset, R"({"a":1})", ""},
      {"   ", "", Blank::QuickWhenUnset, "", missing},
      {"\n\t", "", Blank::QuickWhenUnset, "", missing},
      {"", " ", Blank::QuickWhenUnset, "", missing},
      {"", "/nonexistent/body.json", Blank::Empty, "",
       "read body file: open /nonexistent/body.json: no such file or directory"},
      {"{}", "/nonexistent/body.json", Blank::QuickWhenUnset, "",
       "read body file: open /nonexistent/body.json: no such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data + "|" + c.file + "|" + ruleName(c.blank));
    auto r = Body(c.data, c.file, c.blank, quick);
    if (c.wantErr.empty()) {
      ASSERT_TRUE(r.has_value()) << r.error().message();
      EXPECT_EQ(*r, c.want);
    } else {
      ASSERT_FALSE(r.has_value()) << *r;
      EXPECT_EQ(r.error().message(), c.wantErr);
    }
    // GivenBody says "nothing" exactly where Body falls back on the quick flags.
    auto given = GivenBody(c.data, c.file, c.blank);
    ASSERT_EQ(given.has_value(), r.has_value());
    if (given) {
      EXPECT_EQ(given->value_or(R"({"a":1})"), *r);
    }
  }
}

// Only a body given whole goes through the adjustment; a rule that leaves the body to quick
// flags the command does not have is a missing body, not an empty one.
TEST(Body, AdjustsOnlyTheGivenBody) {
  auto adjust = [](std::string&& given) { return Result<std::string>("adjusted " + given); };
  QuickBody quick = [] { return Result<std::string>("quick"); };
  EXPECT_EQ(Body("{}", "", Blank::QuickWhenUnset, quick, adjust).value(), "adjusted {}");
  EXPECT_EQ(Body("", "", Blank::QuickWhenUnset, quick, adjust).value(), "quick");
  auto failing = [](std::string&&) -> Result<std::string> { return Fail("bad body"); };
  EXPECT_EQ(Body("{}", "", Blank::Missing, {}, failing).error().message(), "bad body");
  auto noQuick = Body("", "", Blank::Quick);
  ASSERT_FALSE(noQuick.has_value());
  EXPECT_EQ(noQuick.error().message(), "missing request body, pass --data or --file");
}

// A body file that cannot serve as a JSON body is an error under every rule, never an empty or
// quick body: --data and the quick flags are not used instead.
TEST(Body, FileThatIsNoJSONBody) {
  qor::testing::ScratchDir dir;
  dir.write("empty.json", "");
  dir.write("blank.json", " \n\t");
  dir.write("text.json", "name=x");
  dir.write("sub/keep", "");
  const std::string base = dir.path().string();
  QuickBody quick = [] { return Result<std::string>(R"({"a":1})"); };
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
    for (Blank blank : {Blank::Missing, Blank::Empty, Blank::Quick, Blank::QuickWhenUnset}) {
      SCOPED_TRACE(c.file + "|" + ruleName(blank));
      auto r = Body("{}", c.file, blank, quick);
      ASSERT_FALSE(r.has_value()) << *r;
      EXPECT_EQ(r.error().message().rfind(c.wantErr, 0), 0u) << r.error().message();
    }
  }
}

}  // namespace
}  // namespace qor::kit
