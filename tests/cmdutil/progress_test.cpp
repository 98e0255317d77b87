/*
 * Checks the text of a progress line: its elapsed time, its fit to the terminal and the bytes
 * written for a whole run. Widths count display columns, where a Chinese character takes two. A
 * steady clock supplied by the test makes the times exact.
 */
#include "cmdutil/progress.h"

#include <gtest/gtest.h>

#include <sstream>

#include "text/width.h"

namespace qor::cmdutil {
namespace {

TEST(ElapsedText, TenthsThenMinutes) {
  using std::chrono::milliseconds;
  struct Case {
    milliseconds d;
    std::string want;
  };
  // Tenths are cut, not rounded: 59999 ms stays 59.9s. Minutes are not carried into hours.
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

TEST(FitLiveLine, NeverWiderThanTheTerminal) {
  const std::string label = "获取所有备件";  // 12 columns
  const std::string rest = "已获取第 12 页，共 600 / 30000 条记录  1.2s";
  struct Case {
    std::size_t columns;
    std::string want;
  };
  // Zero columns means no limit. At 57, 56 are usable; the 43-column rest and two spaces leave 11
  // for five characters and the ellipsis.
  std::vector<Case> cases = {
      {0, label + "  " + rest},
      {200, label + "  " + rest},
      // The whole line takes 57 columns; one is kept free.
      {58, label + "  " + rest},
      {57, "获取所有备…  " + rest},
      {49, "获…  " + rest},
      // No room for a piece of the label: the rest alone, its end cut where it must be.
      {48, rest},
      {30, "已获取第 12 页，共 600 / 3000"},
      {12, "已获取第 12"},
      {3, "已"},
      {2, ""},
      {1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    std::string got = FitLiveLine(label, rest, c.columns);
    EXPECT_EQ(got, c.want);
    if (c.columns > 0) {
      EXPECT_LT(text::DisplayWidth(got), c.columns);
    }
  }
}

TEST(ProgressReport, LiveLineWithTheTotalCutToTheWidth) {
  std::ostringstream err;
  // Captured by reference below, so advancing it moves the report's clock without sleeping.
  auto now = std::chrono::steady_clock::time_point();
  {
    ProgressReport report(err, ProgressMode::Live, "fetch-all-tasks", "获取所有工单",
                          [&now] { return now; });
    report.FitTo(40);
    // Page indexes start at zero but are shown from one; a zero total is left out.
    report.Page(0, 50, 120);
    now += std::chrono::milliseconds(1500);
    report.Page(1, 100, 0);
    report.Done(120);
  }
  EXPECT_EQ(err.str(),
            "\r\x1b[K已获取第 1 页，共 50 / 120 条记录  0.0s"
            "\r\x1b[K获…  已获取第 2 页，共 100 条记录  1.5s"
            "\r\x1b[K获取所…  获取完成，共 120 条记录  1.5s\n");
}

}  // namespace
}  // namespace qor::cmdutil
