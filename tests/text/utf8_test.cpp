#include "text/utf8.h"

#include <gtest/gtest.h>

namespace qor::text {
namespace {

TEST(TrimSpace, ASCIIAndUnicodeSpaces) {
  std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"  \t\r\n\v\f", ""},
      {" a b ", "a b"},
      {"\xc2\xa0x\xe3\x80\x80", "x"},    // NBSP, ideographic space
      {"\xe2\x80\xa8x\xc2\x85", "x"},    // line separator, NEL
      {"\xe4\xb8\xad", "\xe4\xb8\xad"},  // a CJK character is kept
      {"\xe4\xb8\xad ", "\xe4\xb8\xad"},
      {"\xff x \xff", "\xff x \xff"},  // invalid UTF-8 is never trimmed
      {"x\xe2\x80", "x\xe2\x80"},      // a truncated sequence is kept
      {"a\xa0", "a\xa0"},              // a lone continuation byte is not white space
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(TrimSpace(in), want);
    EXPECT_EQ(TrimmedCopy(in), want);
    std::string s = in;
    TrimSpaceInPlace(s);
    EXPECT_EQ(s, want);
  }
}

TEST(ToValidUTF8, ReplacesInvalidBytes) {
  EXPECT_EQ(ToValidUTF8("a\xff\xE4\xB8\xAD\xE4"), "a\xEF\xBF\xBD\xE4\xB8\xAD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace qor::text
