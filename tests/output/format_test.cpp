/*
 * Checks how output format names are normalised and how long tokens are shortened for display.
 * Each test loops over a table of inputs and expected results.
 */
#include "output/format.h"

#include <gtest/gtest.h>

#include "output/mask.h"

namespace qor::output {
namespace {

TEST(NormalizeFormat, NormalisesTheName) {
  struct Case {
    std::string in, want;
  };
  // Case and outer whitespace are ignored, but inner whitespace is not. A name that matches
  // nothing, even the near miss "tables", falls back to json instead of failing.
  std::vector<Case> cases = {
      {"json", "json"}, {"raw", "raw"},     {"RAW", "raw"},     {"yaml", "yaml"},
      {"YML", "yaml"},  {" Yaml ", "yaml"}, {"table", "table"}, {"\tTable\n", "table"},
      {"xml", "json"},  {"", "json"},       {"ya ml", "json"},  {"tables", "json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormalizeFormat(c.in), c.want);
  }
}

TEST(MaskToken, KeepsEndsOfLongTokens) {
  struct Case {
    std::string in, want;
  };
  std::vector<Case> cases = {
      {"abcdefghijk", "abcdef...hijk"},   // 11 bytes: 13 characters out
      {"abcdefghij", "abcdefghij"},       // 10 bytes: unchanged
      {"  abcdefghij \n", "abcdefghij"},  // trimmed before measuring
      {" tok ", "tok"},
      {"", ""},
      {"   ", ""},
      {"0123456789abcdefXYZW", "012345...XYZW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(MaskToken(c.in), c.want);
  }
}

}  // namespace
}  // namespace qor::output
