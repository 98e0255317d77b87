/*
 * Checks three number helpers against tables of exact expected results: formatting a double,
 * formatting the digits of a numeric literal, and parsing text to a double. The two formatters
 * share one display form, so many rows recur in both tables, and the literal formatter is also run
 * on the double formatter's output.
 */
#include "text/number.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace qor::text {
namespace {

TEST(FormatNumber, PlainOrExponentForm) {
  struct Case {
    double in;
    std::string want;
  };
  std::vector<Case> cases = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {-7, "-7"},
      {12.5, "12.5"},
      {100000, "100000"},
      {999999, "999999"},
      {1000000, "1e+06"},
      {1234567, "1.234567e+06"},
      {-1234567, "-1.234567e+06"},
      {0.0001, "0.0001"},
      {0.00012, "0.00012"},
      {0.00001, "1e-05"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},
      {1.5e300, "1.5e+300"},
      {5e-324, "5e-324"},
      {1700000000000, "1.7e+12"},
      {9007199254740993.0, "9.007199254740992e+15"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
      {std::nan(""), "NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(FormatNumber(c.in), c.want);
  }
}

// The display form read off a literal's digits matches FormatNumber wherever a double holds the
// literal exactly, and keeps the digits where none does.
TEST(FormatNumberLiteral, DisplayFormOfTheLiteralsDigits) {
  struct Case {
    std::string_view in;
    std::string want;
  };
  // Digits beyond double precision survive, and 1e400 does not become infinity. Trailing zeros go,
  // and the exponent shifts the point, so 12.345e3 gives 12345. The huge exponent is capped at
  // 1000000000000. Negative zero keeps its sign only when written with a fraction.
  std::vector<Case> cases = {
      {"0", "0"},
      {"-0", "0"},
      {"-0.0", "-0"},
      {"0e5", "0"},
      {"1", "1"},
      {"-7", "-7"},
      {"12.5", "12.5"},
      {"12.50", "12.5"},
      {"1.0", "1"},
      {"100000", "100000"},
      {"999999", "999999"},
      {"1000000", "1e+06"},
      {"1234567", "1.234567e+06"},
      {"-1234567", "-1.234567e+06"},
      {"0.0001", "0.0001"},
      {"0.00012", "0.00012"},
      {"0.00001", "1e-05"},
      {"1e2", "100"},
      {"1E-2", "0.01"},
      {"12.345e3", "12345"},
      {"0.5e-3", "0.0005"},
      {"1e21", "1e+21"},
      {"1.5e300", "1.5e+300"},
      {"1e400", "1e+400"},
      {"1700000000000", "1.7e+12"},
      {"1704067200989", "1.704067200989e+12"},
      {"9007199254740992", "9.007199254740992e+15"},
      {"9007199254740993", "9.007199254740993e+15"},
      {"9007199254740999", "9.007199254740999e+15"},
      {"18446744073709551617", "1.8446744073709551617e+19"},
      {"0.1000000000000000055511151231257827", "0.1000000000000000055511151231257827"},
      {"123456.7", "123456.7"},
      {"1e99999999999999999999999", "1e+1000000000000"},
      // Not a literal: as it is.
      {"", ""},
      {"abc", "abc"},
      {"01", "01"},
      {"1.", "1."},
      {"+1", "+1"},
      {"1e", "1e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(FormatNumberLiteral(c.in), c.want);
  }
  // Formatting must be stable: text that is already in display form comes back unchanged, in plain
  // and exponent form alike.
  for (double d : {0.1 + 0.2, 5e-324, 1.7976931348623157e308, 123.456, 1e-5, 65536.0}) {
    char buf[64];
    // This text only labels a failure; the expectation below does not use it.
    std::snprintf(buf, sizeof buf, "%.17g", d);
    SCOPED_TRACE(buf);
    EXPECT_EQ(FormatNumberLiteral(FormatNumber(d)), FormatNumber(d));
  }
}

TEST(ParseDouble, NearestValueOrNothing) {
  // Exact equality is intended, since the parser must pick the same nearest double as the
  // compiler.
  EXPECT_EQ(ParseDouble("1.8446744070937513e+34"), 1.8446744070937513e+34);
  EXPECT_EQ(ParseDouble("-12.5"), -12.5);
  EXPECT_EQ(ParseDouble("7"), 7.0);
  // The whole input must be a finite number: overflow, trailing characters, leading space and a
  // plus sign each give nullopt.
  for (std::string_view bad : {"", "inf", "nan", "1e400", "1.5x", " 1", "+1"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ParseDouble(bad), std::nullopt);
  }
}

}  // namespace
}  // namespace qor::text
