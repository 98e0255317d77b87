#include "text/controls.h"

#include <gtest/gtest.h>

namespace qor::text {
namespace {

TEST(EscapeControls, ShowsControlCharactersAsEscapes) {
  struct Case {
    std::string in;
    std::string want;
  };
  std::vector<Case> cases = {
      {"", ""},
      {"plain text, 中文 and é", "plain text, 中文 and é"},
      {R"(C:\dir\x1b stays)", R"(C:\dir\x1b stays)"},  // backslashes are kept
      // A title-setting sequence, a bell, a carriage return and a backspace.
      {"bad\x1b]0;pwned\a!", R"(bad\x1b]0;pwned\a!)"},
      {"ok\rfake", R"(ok\rfake)"},
      {"a\bb", R"(a\bb)"},
      {std::string("n\0ul", 4), R"(n\x00ul)"},
      {"a\nb\tc\v\f", R"(a\nb\tc\v\f)"},
      {"\x01\x1f\x7f", R"(\x01\x1f\x7f)"},
      // C1 controls: CSI, NEL and the last one; U+00A0 just above them is kept.
      {"x\xC2\x9B"
       "2J",
       R"(x\u009b2J)"},
      {"\xC2\x85\xC2\x9F\xC2\xA0", "\\u0085\\u009f\xC2\xA0"},
      // Bytes that are not UTF-8, a lone 0x9B among them (some terminals read it as CSI).
      {"a\x9B"
       "b",
       R"(a\x9bb)"},
      {"\xE4\xB8", R"(\xe4\xb8)"},
      {"\xC0\x80", R"(\xc0\x80)"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(EscapeControls(c.in), c.want);
    EXPECT_EQ(HasControls(c.in), c.in != c.want);
  }
}

TEST(EscapeControlsInLines, LineBreaksStay) {
  struct Case {
    std::string in, want;
  };
  std::vector<Case> cases = {
      {"plain", "plain"},
      {"a\nb", "a\nb"},
      {"a\r\nb\n", "a\nb\n"},
      {"a\rb", R"(a\rb)"},
      {"\x1b[2J\n\tx\x07", "\\x1b[2J\n\\tx\\a"},
      {"\n\n", "\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(EscapeControlsInLines(c.in), c.want);
  }
}

}  // namespace
}  // namespace qor::text
