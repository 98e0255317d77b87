/*
 * Runs one table of inputs through the two case mappers and the trimmer. Bytes from 0x80 up must
 * come through unchanged, even where they encode a letter or a space, as only ASCII letters and
 * ASCII whitespace count.
 */
#include "text/ascii.h"

#include <gtest/gtest.h>

namespace qor::text {
namespace {

TEST(ASCII, CaseAndTrimLeaveOtherBytesAlone) {
  struct Case {
    std::string in;
    std::string lower;
    std::string upper;
    std::string trimmed;  // TrimASCIISpace
  };
  std::vector<Case> cases = {
      {"", "", "", ""},
      {" \t\r\n\v\fGet \t", " \t\r\n\v\fget \t", " \t\r\n\v\fGET \t", "Get"},
      {"\xc2\xa0\xc3\x89x\xe3\x80\x80", "\xc2\xa0\xc3\x89x\xe3\x80\x80",
       "\xc2\xa0\xc3\x89X\xe3\x80\x80", "\xc2\xa0\xc3\x89x\xe3\x80\x80"},  // NBSP, É, U+3000 kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ToLowerASCII(c.in), c.lower);
    EXPECT_EQ(ToUpperASCII(c.in), c.upper);
    EXPECT_EQ(TrimASCIISpace(c.in), c.trimmed);
  }
}

}  // namespace
}  // namespace qor::text
