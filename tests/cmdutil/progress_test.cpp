/*
 * Checks how ElapsedText renders a duration: under a minute as seconds with one decimal, cut off
 * rather than rounded (59999 ms gives 59.9s), then as minutes and two-digit seconds without hours.
 */
#include "cmdutil/progress.h"

#include <gtest/gtest.h>

namespace qor::cmdutil {
namespace {

TEST(ElapsedText, TenthsThenMinutes) {
  using std::chrono::milliseconds;
  struct Case {
    milliseconds d;
    std::string want;
  };
  std::vector<Case> cases = {
      {milliseconds(0), "0.0s"},      {milliseconds(449), "0.4s"},
      {milliseconds(59999), "59.9s"}, {milliseconds(60000), "1m00s"},
      {milliseconds(65400), "1m05s"}, {milliseconds(3660000), "61m00s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(ElapsedText(c.d), c.want);
  }
}

}  // namespace
}  // namespace qor::cmdutil
