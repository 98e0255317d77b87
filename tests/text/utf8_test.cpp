#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The fast checks (eight ASCII bytes at a time, common three-byte characters in place) agree
// with the rune decoder wherever the odd byte falls.
TEST(IsValidUTF8, AgreesWithTheDecoder) {
  std::vector<std::string> pieces = {
      "",
      "\xE4\xB8\xAD",      // CJK
      "\xC3\xA9",          // two bytes
      "\xF0\x9F\x98\x80",  // four bytes
      "\xE0\xA0\x80",      // smallest three-byte form
      "\xEF\xBF\xBD",
      "\xE2\x80\xA8",
      "\xff",              // never valid
      "\xE0\x80\x80",      // overlong
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xC0\xAF",          // overlong slash
      "\xE4\xB8",          // cut short
      "\x80",              // lone continuation
      "\xE4\x41\xAD",      // broken continuation
  };
  for (const auto& piece : pieces) {
    for (std::size_t before = 0; before <= 9; ++before) {
      for (std::size_t after : {0, 1, 8}) {
        std::string s = std::string(before, 'a') + piece + std::string(after, 'b');
        SCOPED_TRACE(testing::PrintToString(s));
        EXPECT_EQ(IsValidUTF8(s), ToValidUTF8(s) == s);
      }
    }
  }
}

}  // namespace
}  // namespace qor::text
