/*
 * Checks how JSON values become date text. Numbers above 0, and strings in the same decimal form,
 * are epoch times and are shown in the local zone, so their cases switch the zone. Date text keeps
 * the clock time it states, whatever offset or zone name follows it. A value that is neither comes
 * back as its plain text with outer blanks removed. ParseDateText is also called directly, to
 * check the single fields and that its two ways of reading ISO dates agree.
 */
#include "dataformat/common/date_time.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataformat/common/date_text.h"
#include "support/scoped_tz.h"
#include "text/json.h"

namespace qor::dataformat::common {
namespace {

using qor::testing::ScopedTZ;

// A failed EXPECT marks the test as failed but goes on, so a null value is returned for bad JSON.
// ASSERT cannot be used in a function that returns a value.
boost::json::value parse(const std::string& json) {
  auto v = text::ParseJSON(json);
  EXPECT_TRUE(v.has_value()) << json;
  return v ? *v : boost::json::value();
}

TEST(FormatDateTime, EpochTimesInTheLocalZone) {
  // 1709618829 is 2024-03-05 06:07:09 UTC.
  struct Case {
    // POSIX zone text counts hours west of Greenwich, so the sign looks reversed: CST-8 is eight
    // hours ahead of UTC, and <-0330>3:30 is three and a half hours behind.
    const char* tz;
    std::string json, want;
  };
  // Milliseconds are cut, not rounded: 1709618829999 still ends in :09. 10000000000 is read as
  // 10000000 seconds, which is 115 days and 17:46:40 after the start of 1970.
  std::vector<Case> cases = {
      {"CST-8", "1709618829", "2024-03-05 14:07:09"},
      {"CST-8", "1709618829123", "2024-03-05 14:07:09"},
      {"CST-8", R"("1709618829")", "2024-03-05 14:07:09"},
      {"CST-8", R"(" 1709618829999 ")", "2024-03-05 14:07:09"},
      {"CST-8", "1709618829.0", "2024-03-05 14:07:09"},
      {"CST-8", "1.7e12", "2023-11-15 06:13:20"},
      {"UTC0", "1709618829", "2024-03-05 06:07:09"},
      {"<-0330>3:30", "1709618829", "2024-03-05 02:37:09"},
      // Below ten to the tenth seconds, from there on milliseconds.
      {"UTC0", "9999999999", "2286-11-20 17:46:39"},
      {"UTC0", "10000000000", "1970-04-26 17:46:40"},
      {"UTC0", "1", "1970-01-01 00:00:01"},
      // Not epoch values: the text is not the integer's decimal form, or the number is not
      // above 0, and no date either.
      {"UTC0", R"("0123")", "0123"},
      {"UTC0", R"("+5")", "+5"},
      {"UTC0", "12.5", "12.5"},
      {"UTC0", "0", "0"},
      {"UTC0", "-5", "-5"},
      {"UTC0", "null", ""},
      {"UTC0", R"("  ")", ""},
      {"UTC0", "true", "true"},
  };
  ScopedTZ tz("UTC0");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tz) + " " + c.json);
    // The zone must be set before FormatDateTime runs, as the same number gives another text in
    // each zone.
    tz.Set(c.tz);
    EXPECT_EQ(FormatDateTime(parse(c.json)), c.want);
  }
}

TEST(FormatDateTime, DateTextKeepsItsWallClock) {
  struct Case {
    // The separator decides the order of day and month: 03/05/2024 is 5 March with the month
    // first, while 05.03.2024 and 05-03-2024 put the day first. A two-digit year such as 24 is
    // read as 2024.
    std::string in, want;
  };
  // Length is counted in bytes after trimming. " 2024.03.05 " has ten and gives the date alone;
  // "2024年3月5日" has six digits and three characters of three bytes, 15 in all, and gets a time. A
  // stated weekday must fit the date: 5 March 2024 was a Tuesday, so the text with "Wed" is left
  // as it stands.
  std::vector<Case> cases = {
      // Ten bytes or fewer: the date alone; longer: with the time of day.
      {"2024-03-05", "2024-03-05"},
      {"2024/3/5", "2024-03-05"},
      {" 2024.03.05 ", "2024-03-05"},
      {"2024-03-05T08:09:10Z", "2024-03-05 08:09:10"},
      {"2024-03-05T08:09:10+05:30", "2024-03-05 08:09:10"},
      {"2024-03-05T08:09:10.123456789-0700", "2024-03-05 08:09:10"},
      {"2024-03-05 08:09:10.5 +08", "2024-03-05 08:09:10"},
      {"2024-03-05 14:07", "2024-03-05 14:07:00"},
      {"2024-03-05 14:07:09 UTC", "2024-03-05 14:07:09"},
      {"2024/03/05 14:07:09", "2024-03-05 14:07:09"},
      {"2024年3月5日", "2024-03-05 00:00:00"},
      {"2024年03月05日 14:07:09", "2024-03-05 14:07:09"},
      {"03/05/2024", "2024-03-05"},
      {"3/5/24", "2024-03-05"},
      {"03/05/2024 2:07:09 PM", "2024-03-05 14:07:09"},
      {"05.03.2024 14:07", "2024-03-05 14:07:00"},
      {"05-Mar-2024", "2024-03-05 00:00:00"},
      {"05-03-2024", "2024-03-05"},
      {"5 March 2024", "2024-03-05 00:00:00"},
      {"Tue, 05 Mar 2024 14:07:09 GMT", "2024-03-05 14:07:09"},
      {"Tue, 5 Mar 2024 14:07:09 +0800", "2024-03-05 14:07:09"},
      {"Tue, 05 Mar 2024 14:07:09 +0000 (UTC)", "2024-03-05 14:07:09"},
      {"Tuesday, 05-Mar-24 14:07:09 UTC", "2024-03-05 14:07:09"},
      {"Tue Mar  5 14:07:09 2024", "2024-03-05 14:07:09"},
      {"Tue Mar  5 14:07:09 CST 2024", "2024-03-05 14:07:09"},
      {"Tue Mar 05 2024 14:07:09 GMT+0800 (China Standard Time)", "2024-03-05 14:07:09"},
      {"March 5, 2024", "2024-03-05 00:00:00"},
      {"mar 5, 2024 2:07 pm", "2024-03-05 14:07:00"},
      {"Mar 5 2024 14:07:09", "2024-03-05 14:07:09"},
      {"SEPTEMBER 30, 2024", "2024-09-30 00:00:00"},
      // Years far from 1970 read as any other.
      {"0001/01/01 00:00:00", "0001-01-01 00:00:00"},
      {"31.12.9999 23:59", "9999-12-31 23:59:00"},
      {"Sat, 30 Nov 2024", "2024-11-30 00:00:00"},
      // Not recognised: shown as they stand.
      {"not a date", "not a date"},
      {"Monthly inspection", "Monthly inspection"},
      {"Marc 5, 2024", "Marc 5, 2024"},
      {"2024-02-30", "2024-02-30"},
      {"2024-13-01", "2024-13-01"},
      {"2024-03-05 24:00:00", "2024-03-05 24:00:00"},
      {"2024-03-05T08:09:10+25:00", "2024-03-05T08:09:10+25:00"},
      {"2024-03-05 08:09:10 nowhere", "2024-03-05 08:09:10 nowhere"},
      {"Wed, 05 Mar 2024 14:07:09 GMT", "Wed, 05 Mar 2024 14:07:09 GMT"},
      {"2024-03-05x", "2024-03-05x"},
      {"14:07:09", "14:07:09"},
      {"24-03-05", "24-03-05"},
      {"12345-03-05", "12345-03-05"},
  };
  // The wall clock of the text stands in every zone.
  ScopedTZ tz("CST-8");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // The text is wrapped directly as a JSON string, so the cases need no JSON quoting.
    EXPECT_EQ(FormatDateTime(boost::json::value(c.in)), c.want);
  }
}

TEST(ParseDateText, Fields) {
  // The fraction is dropped: 10.999 seconds give 10, not 11.
  EXPECT_EQ(ParseDateText("2024-03-05T08:09:10.999Z"), (WallClock{2024, 3, 5, 8, 9, 10}));
  // 12:30 AM is half an hour after midnight, so the hour is 0.
  EXPECT_EQ(ParseDateText("Mar 5, 2024 12:30 AM"), (WallClock{2024, 3, 5, 0, 30, 0}));
  EXPECT_EQ(ParseDateText("2024-02-29"), (WallClock{2024, 2, 29, 0, 0, 0}));
  // 2023 is no leap year, so the day that is valid for 2024 above is refused here.
  EXPECT_EQ(ParseDateText("2023-02-29"), std::nullopt);
  EXPECT_EQ(ParseDateText(""), std::nullopt);

  // The common ISO form is read without the layouts: it reads as its slashed twin does.
  for (std::string iso : {"2024-03-05", "2024-03-05 14:07", "2024-03-05T14:07:09",
                          "2024-03-05 14:07:09.123456789", "2024-02-29T23:59:59Z", "2023-02-29",
                          "2024-03-05 14:07:09.", "2024-03-05 14:07:09.1234567890",
                          "2024-03-05 14:60", "2024-03-05 14:07:60", "2024-03-05 14:7"}) {
    SCOPED_TRACE(iso);
    std::string slashed = iso;
    // Bytes 4 and 7 are the hyphens after year and month, so 2024-03-05 becomes 2024/03/05.
    // Everything behind the date stays the same.
    slashed[4] = slashed[7] = '/';
    // Only agreement is checked, so a text that one form refuses, the other must refuse as well.
    EXPECT_EQ(ParseDateText(iso), ParseDateText(slashed));
  }
}

}  // namespace
}  // namespace qor::dataformat::common
