#include "spec/trim.h"

#include <gtest/gtest.h>

namespace qor::spec {
namespace {

TEST(TrimSpace, ASCIIAndUnicodeSpaces) {
  std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"  \t\r\n\v\f", ""},
      {" a b ", "a b"},
      {"\xc2\xa0x\xe3\x80\x80", "x"},    // NBSP, ideographic space
      {"\xe2\x80\xa8x\xc2\x85", "x"},    // line separator, NEL
      {"\xe4\xb8\xad", "\xe4\xb8\xad"},  // a CJK character is kept
      {"\xff x \xff", "\xff x \xff"},    // invalid UTF-8 is never trimmed
      {"x\xe2\x80", "x\xe2\x80"},        // a truncated sequence is kept
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(TrimSpace(in), want);
    std::string s = in;
    TrimInPlace(s);
    EXPECT_EQ(s, want);
  }
}

}  // namespace
}  // namespace qor::spec
