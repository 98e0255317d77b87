#include "text/width.h"

#include <gtest/gtest.h>

namespace qor::text {
namespace {

TEST(DisplayWidth, CountsTerminalColumns) {
  struct Case {
    std::string in;
    std::size_t want;
  };
  std::vector<Case> cases = {
      {"", 0},          {"abc", 3}, {"中文", 4}, {"工单ab", 6}, {"ｶ", 1},  // half-width katakana
      {"Ａ", 2},                                                           // full-width Latin
      {"e\xCC\x81", 1},                                                    // e + combining acute
      {"\t\x1b", 0},                                                       // control characters
      {"a\xff", 2},  // an invalid byte counts one column
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(DisplayWidth(c.in), c.want);
  }
}

}  // namespace
}  // namespace qor::text
