/*
 * Checks how comma-separated arguments become query pairs or plain lists, and how a JSON payload
 * is printed in several formats. Parsing and printing return results that carry either a value or
 * an error message. The tests assert which one is present before reading it.
 */
#include "cmdutil/body.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qor::cmdutil {
namespace {

TEST(ParseQueryPairs, Cases) {
  // A repeated key gathers its values in argument order, and only the first equals sign splits a
  // pair, so x=y=z gives y=z.
  auto r = ParseQueryPairs({"a=1,b=2", "a=3", " k= ", "x=y=z"});
  ASSERT_TRUE(r.has_value());
  ASSERT_TRUE(r->has_value());
  QueryValues want = {{"a", {"1", "3"}}, {"b", {"2"}}, {"k", {""}}, {"x", {"y=z"}}};
  EXPECT_EQ(**r, want);
  // Blank input succeeds, but with an empty inner optional.
  auto blank = ParseQueryPairs({" , "});
  ASSERT_TRUE(blank.has_value());
  EXPECT_FALSE(blank->has_value());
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
  // This is 2^53 + 1, which a double would round to 9007199254740992.
  ASSERT_TRUE(PrintRawJSON(io, R"({"id":9007199254740993})").has_value());
  EXPECT_EQ(out.str(), "{\"id\":9007199254740993}\n");
  auto bad = PrintRawJSON(io, "{bad");
  ASSERT_FALSE(bad.has_value());
  EXPECT_TRUE(bad.error().message().starts_with("decode response payload: "))
      << bad.error().message();
}

}  // namespace
}  // namespace qor::cmdutil
