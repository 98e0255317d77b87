#include "text/width.h"

#include <optional>

#include <gtest/gtest.h>
#include <utf8proc.h>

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

TEST(PlainDisplayWidth, MeasuresOnlyPlainText) {
  struct Case {
    std::string in;
    std::optional<std::size_t> want;
  };
  std::vector<Case> cases = {
      {"", 0},
      {"abc", 3},
      {"中文", 4},
      {"工单ab上海", 10},
      {"\xE4\xB8\x80\xE4\xB7\x80", 3},  // U+4E00 (wide), U+4DC0 (a hexagram, narrow)
      {"e\xCC\x81", 1},
      {"a\nb", std::nullopt},
      {"a\r", std::nullopt},
      {"\x1b[2J", std::nullopt},
      {"\x7f", std::nullopt},
      {"\xC2\x9B", std::nullopt},      // C1 control
      {"a\xff", std::nullopt},         // not UTF-8
      {"\xE4\xB8", std::nullopt},      // cut short
      {"\xED\xA0\x80", std::nullopt},  // a surrogate
      {"\xE0\x80\xAF", std::nullopt},  // overlong
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(PlainDisplayWidth(c.in), c.want);
  }
}

TEST(DisplayWidth, AgreesWithTheLibraryOnEveryCharacter) {
  // The widths answered without the library (the common ideographs and syllables) must be the
  // library's own; so must everything else, plain or not.
  for (char32_t cp = 0xA0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string s;
    AppendRune(s, cp);
    auto want = static_cast<std::size_t>(utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp)));
    ASSERT_EQ(DisplayWidth(s), want) << std::hex << static_cast<std::uint32_t>(cp);
    ASSERT_EQ(PlainDisplayWidth(s), want) << std::hex << static_cast<std::uint32_t>(cp);
  }
}

}  // namespace
}  // namespace qor::text
