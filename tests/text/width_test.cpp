#include "text/width.h"

#include <gtest/gtest.h>

#include "text/utf8.h"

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

TEST(TrimSpace, UnicodeWhiteSpace) {
  struct Case {
    std::string in, want;
  };
  std::vector<Case> cases = {
      {"", ""},
      {" \t\r\n", ""},
      {"  a b  ", "a b"},
      {"\xE3\x80\x80x\xC2\xA0", "x"},  // ideographic space, no-break space
      {"\xE4\xB8\xAD ", "\xE4\xB8\xAD"},
      {"a\xA0", "a\xA0"},  // a lone continuation byte is not white space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(TrimSpace(c.in), c.want);
  }
  EXPECT_EQ(ToValidUTF8("a\xff\xE4\xB8\xAD\xE4"), "a\xEF\xBF\xBD\xE4\xB8\xAD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace qor::text
