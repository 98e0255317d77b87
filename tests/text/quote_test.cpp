/*
 * Checks how Quote renders printable text, control characters and malformed UTF-8 inside double
 * quotes.
 */
#include "text/quote.h"

#include <gtest/gtest.h>

namespace qor::text {
namespace {

TEST(Quote, EscapesWhatIsNotPrintable) {
  struct Case {
    std::string in;
    std::string want;
  };
  std::vector<Case> cases = {
      {"", R"("")"},
      {"abc", R"("abc")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"a\nb\tc\r\a\b\f\v", R"("a\nb\tc\r\a\b\f\v")"},
      {std::string("\0\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
      {"中文 é", "\"中文 é\""},
      {"\xC2\x85", R"("\u0085")"},              // C1 control
      {"\xC2\xA0", R"("\u00a0")"},              // no-break space is not printable
      {"\xE2\x80\xA8", R"("\u2028")"},          // line separator
      {"\xEF\xBB\xBF", R"("\ufeff")"},          // format character
      {"\xF3\xA0\x80\x81", R"("\U000e0001")"},  // tag character
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"a\xff"
       "b",
       R"("a\xffb")"},
      {"\xE4\xB8", R"("\xe4\xb8")"},          // truncated sequence
      {"\xC0\x80", R"("\xc0\x80")"},          // overlong encoding
      {"\xED\xA0\x80", R"("\xed\xa0\x80")"},  // surrogate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(Quote(c.in), c.want);
  }
}

}  // namespace
}  // namespace qor::text
