#include "text/shorten.h"

#include <gtest/gtest.h>

namespace qor::text {
namespace {

TEST(Shorten, CutsOnCharacterBoundaries) {
  struct Case {
    std::string in;
    std::size_t max;
    std::string want;
  };
  std::vector<Case> cases = {
      {"", 3, ""},
      {"abc", 3, "abc"},
      {"abcd", 3, "abc..."},
      {"中文字符", 2, "中文..."},
      {"a中文", 2, "a中..."},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 1, "\xF0\x9F\x98\x80..."},
      // A byte that is not UTF-8 counts as one character and is never split off a sequence.
      {"\xff\xff\xff", 2, "\xff\xff..."},
      {"\xE4\xB8"
       "x",
       3, "\xE4\xB8x"},
      {"abc", 0, "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Shorten(c.in, c.max), c.want);
  }
}

}  // namespace
}  // namespace qor::text
