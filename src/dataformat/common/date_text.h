// Reading a date and time written in one of the common textual layouts.
#pragma once

#include <optional>
#include <string_view>

namespace qor::dataformat::common {

// A date and a time of day as written, in no particular time zone.
struct WallClock {
  int Year = 0, Month = 0, Day = 0;      // month 1 to 12, day 1 to 31
  int Hour = 0, Minute = 0, Second = 0;  // 0 when the text gives no time; a fraction is dropped

  bool operator==(const WallClock&) const = default;
};

// The date and time text s shows, when s is written in one of these layouts (white space between
// the parts may vary; months and days may have one digit):
// - year first: 2024-03-05, 2024/03/05 or 2024.03.05, optionally followed by "T" or a blank and
//   14:07 or 14:07:09 with an optional fraction (14:07:09.123);
// - 2024年03月05日, optionally followed by a time;
// - slashed, month first: 03/05/2024 or 03/05/24, optionally with a 24-hour time or a 12-hour
//   one with AM/PM; dotted, day first: 05.03.2024 or 05.03.24; dashed, day first: 05-03-2024 or
//   05-Mar-2024; each optionally with a time;
// - with month names (English, full or abbreviated, any case), with or without the weekday:
//   "Tue, 05 Mar 2024 14:07:09 GMT" (RFC 1123 and 2822), "5 Mar 2024", "March 5, 2024",
//   "Mar 5, 2024 2:07 PM", "Tue Mar  5 14:07:09 2024", "Tue Mar  5 14:07:09 UTC 2024",
//   "Tuesday, 05-Mar-24 14:07:09 UTC", "Tue Mar 05 2024 14:07:09 GMT+0800 (China Standard Time)".
// A time may be followed by a zone: "Z", an offset (+08:00, +0800, +08, also after "GMT" or
// "UTC"), an abbreviation of capital letters (UTC, CST) and a name in parentheses. The zone is
// checked for its form and otherwise ignored: the result is the wall clock of the text. A
// weekday must match its date; a two-digit year means 1969 to 2068. Nothing when s is none of
// these or names no real date or time (2024-02-30, 24:00). Never fails.
std::optional<WallClock> ParseDateText(std::string_view s);

}  // namespace qor::dataformat::common
