/*
 * Pins the order NaturalLess gives strings, first pair by pair and then as the comparator of
 * std::sort: digit runs compare by numeric value, other characters by byte.
 */
#include "text/natural.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace qor::text {
namespace {

TEST(NaturalLess, Order) {
  struct Case {
    std::string a, b;
    bool want;
  };
  // The row with equal arguments must give false, since std::sort requires a strict ordering.
  std::vector<Case> cases = {
      {"a2", "a10", true},
      {"a10", "a2", false},
      {"a", "a1", true},
      {"a1", "a", false},
      {"a", "a", false},
      {"item9b", "item10a", true},
      {"x01", "x1", true},  // equal by value: byte order decides
      {"x1", "x01", false},
      {"x1y2", "x1y10", true},
      {"99999999999999999999999", "100000000000000000000000", true},  // beyond 64 bits
      {"B", "a", true},                                               // bytes, not case-folded
      {"a-", "a1", true},                                             // '-' < '0'
      {"a1", "a_", true},                                             // '9' < '_'
      {"\xE4\xB8\xAD", "z", false},                                   // high bytes sort last
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " < " + c.b);
    EXPECT_EQ(NaturalLess(c.a, c.b), c.want);
  }
}

TEST(NaturalLess, SortsKeys) {
  std::vector<std::string> keys = {"a10", "b", "a2", "a1", "A", "a02", "10", "9", "a"};
  std::sort(keys.begin(), keys.end(),
            [](const std::string& x, const std::string& y) { return NaturalLess(x, y); });
  // "a02" goes before "a2" because both hold the value 2 and '0' < '2' settles the tie. That
  // tie-break leaves no two distinct keys here equivalent, so the unstable std::sort has one
  // possible result.
  EXPECT_EQ(keys, (std::vector<std::string>{"9", "10", "A", "a", "a1", "a02", "a2", "a10", "b"}));
}

}  // namespace
}  // namespace qor::text
