/*
 * Checks durations in both directions: tables fix the text written, the forms accepted and the
 * exact error messages, and a last test feeds the formatter's output back to the parser. Parsed
 * values are compared as nanosecond counts, so a difference of one nanosecond fails.
 */
#include "text/duration.h"

#include <limits>

#include <gtest/gtest.h>

namespace qor::text {
namespace {

using std::chrono::nanoseconds;
using namespace std::chrono_literals;

TEST(FormatDuration, UnitsAndFractions) {
  struct Case {
    nanoseconds in;
    std::string want;
  };
  // The last two rows are the ends of the int64 range. The magnitude of the minimum is one more
  // than the maximum, so negating it as an int64 would overflow.
  std::vector<Case> cases = {
      {0ns, "0s"},
      {1ns, "1ns"},
      {1100ns, "1.1\xC2\xB5s"},
      {500ms, "500ms"},
      {2200us, "2.2ms"},
      {1s, "1s"},
      {1500ms, "1.5s"},
      {3min, "3m0s"},
      {90s, "1m30s"},
      {90min, "1h30m0s"},
      {-1500ms, "-1.5s"},
      {48h + 1ns, "48h0m0.000000001s"},
      {nanoseconds(std::numeric_limits<std::int64_t>::max()), "2562047h47m16.854775807s"},
      {nanoseconds(std::numeric_limits<std::int64_t>::min()), "-2562047h47m16.854775808s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(FormatDuration(c.in), c.want);
  }
}

TEST(ParseDuration, AcceptedForms) {
  struct Case {
    std::string in;
    nanoseconds want;
  };
  // Two rows pin how a fraction becomes nanoseconds. 0.3333333333333333333h is a hair under
  // 1200000000000ns, and a product in double lands exactly on 20min. 0.830103483285477580700h is
  // about 2988372539827.7ns and gives ...827, so the rest is cut off, not rounded.
  std::vector<Case> cases = {
      {"0", 0ns},
      {"-0", 0ns},
      {"90s", 90s},
      {"5m", 5min},
      {"1h30m", 90min},
      {"1.5h", 90min},
      {"300ms", 300ms},
      {"+2s", 2s},
      {"-1.5s", -1500ms},
      {".5s", 500ms},
      {"1.s", 1s},
      {"10us", 10us},
      {"10\xC2\xB5s", 10us},
      {"10\xCE\xBCs", 10us},
      {"7ns", 7ns},
      {"1h1m1s1ms", 1h + 1min + 1s + 1ms},
      {"0.3333333333333333333h", 20min},
      {"0.100000000000000000000h", 6min},
      {"0.830103483285477580700h", 49min + 48s + 372539827ns},
      {"9223372036854775807ns", nanoseconds(std::numeric_limits<std::int64_t>::max())},
      {"-9223372036854775808ns", nanoseconds(std::numeric_limits<std::int64_t>::min())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto got = ParseDuration(c.in);
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(got->count(), c.want.count());
  }
}

TEST(ParseDuration, Errors) {
  struct Case {
    std::string in;
    std::string want;
  };
  // 9223372036854775808ns is accepted only with a minus sign. In the last row two such parts add
  // up to 2^64, which wraps to 0 in 64 bits, so the sum needs a check after each part.
  std::vector<Case> cases = {
      {"", R"(time: invalid duration "")"},
      {"abc", R"(time: invalid duration "abc")"},
      {"-", R"(time: invalid duration "-")"},
      {".s", R"(time: invalid duration ".s")"},
      {"3", R"(time: missing unit in duration "3")"},
      {"1h30", R"(time: missing unit in duration "1h30")"},
      {"5d", R"(time: unknown unit "d" in duration "5d")"},
      {"5 s", R"(time: unknown unit " s" in duration "5 s")"},
      {"1s\n", "time: unknown unit \"s\\n\" in duration \"1s\\n\""},
      {"9223372036854775808ns", R"(time: invalid duration "9223372036854775808ns")"},
      {"3000000h", R"(time: invalid duration "3000000h")"},
      {"-9223372036854775808ns9223372036854775808ns",
       R"(time: invalid duration "-9223372036854775808ns9223372036854775808ns")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto got = ParseDuration(c.in);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().message(), c.want);
  }
}

TEST(ParseDuration, ReadsBackFormatDuration) {
  // Mixes signs, units and fractions: 123456789012345ns, for one, is 34h17m36.789012345s and has
  // to come back with its last digit.
  for (nanoseconds d :
       std::vector<nanoseconds>{1ns, 1500us, 90min + 1ns, -3min, 123456789012345ns}) {
    SCOPED_TRACE(d.count());
    auto back = ParseDuration(FormatDuration(d));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->count(), d.count());
  }
}

}  // namespace
}  // namespace qor::text
