/*
 * Checks the text FormatNumber gives a double, and that ParseDouble takes a whole string or
 * returns nothing.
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
  // The switch to exponent form shows between 999999 and 1000000, and between 0.0001 and 0.00001.
  // The literal 9007199254740993 is 2^53 + 1, which a double cannot hold, so it is already ...992
  // before formatting.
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
    // Comparing text tells -0 from 0 and lets NaN match, which comparing doubles would not.
    EXPECT_EQ(FormatNumber(c.in), c.want);
  }
}

TEST(ParseDouble, NearestValueOrNothing) {
  EXPECT_EQ(ParseDouble("1.8446744070937513e+34"), 1.8446744070937513e+34);
  EXPECT_EQ(ParseDouble("-12.5"), -12.5);
  EXPECT_EQ(ParseDouble("7"), 7.0);
  // "1e400" is well formed but exceeds the largest double, about 1.8e308; it must give nothing,
  // not infinity.
  for (std::string_view bad : {"", "inf", "nan", "1e400", "1.5x", " 1", "+1"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ParseDouble(bad), std::nullopt);
  }
}

}  // namespace
}  // namespace qor::text
