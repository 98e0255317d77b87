#include "dataformat/common/date_text.h"

#include <algorithm>
#include <chrono>
#include <istream>
#include <locale>
#include <span>
#include <streambuf>
#include <string>

// The date library is used in this file alone, and reads month, weekday and half-day names in
// English, in any case, whatever the locale.
#define ONLY_C_LOCALE 1
// The library's parser fills its fields only on the paths that read them; the optimiser cannot
// see that through the inlined code.
// clang has no such warning group (and -Werror turns its unknown-group warning into an error).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <date/date.h>
#include <fmt/format.h>

namespace qor::dataformat::common {
namespace {

// The layouts, by the way a text starts. date::parse reads them: a blank matches any run of
// white space (none included), %d, %m, %H and the like take one or two digits, %Y one to four
// (a year needs four: checked after the parse), %b and %a full or abbreviated English names,
// %S seconds with an optional fraction. Zones are taken off before (stripZone), except the
// abbreviation in the middle of the Unix date layout.
constexpr const char* kYearFirstDash[] = {"%Y-%m-%d %H:%M:%S", "%Y-%m-%dT%H:%M:%S",
                                          "%Y-%m-%d %H:%M", "%Y-%m-%dT%H:%M", "%Y-%m-%d"};
constexpr const char* kYearFirstSlash[] = {"%Y/%m/%d %H:%M:%S", "%Y/%m/%dT%H:%M:%S",
                                           "%Y/%m/%d %H:%M", "%Y/%m/%dT%H:%M", "%Y/%m/%d"};
constexpr const char* kYearFirstDot[] = {"%Y.%m.%d %H:%M:%S", "%Y.%m.%dT%H:%M:%S", "%Y.%m.%d %H:%M",
                                         "%Y.%m.%dT%H:%M", "%Y.%m.%d"};
constexpr const char* kYearFirstChinese[] = {"%Y年%m月%d日 %H:%M:%S", "%Y年%m月%d日 %H:%M",
                                             "%Y年%m月%d日"};
constexpr const char* kMonthFirstSlash[] = {
    "%m/%d/%Y %H:%M:%S", "%m/%d/%Y %H:%M",    "%m/%d/%Y %I:%M:%S %p", "%m/%d/%Y %I:%M %p",
    "%m/%d/%Y",          "%m/%d/%y %H:%M:%S", "%m/%d/%y %H:%M",       "%m/%d/%y"};
constexpr const char* kDayFirstDot[] = {"%d.%m.%Y %H:%M:%S", "%d.%m.%Y %H:%M", "%d.%m.%Y",
                                        "%d.%m.%y %H:%M:%S", "%d.%m.%y %H:%M", "%d.%m.%y"};
constexpr const char* kDayFirstDash[] = {"%d-%b-%Y %H:%M:%S", "%d-%b-%Y %H:%M", "%d-%b-%Y",
                                         "%d-%m-%Y %H:%M:%S", "%d-%m-%Y %H:%M", "%d-%m-%Y",
                                         "%d-%b-%y %H:%M:%S", "%d-%b-%y"};
constexpr const char* kDayMonthName[] = {"%d %b %Y %H:%M:%S", "%d %b %Y %H:%M", "%d %b %Y"};
constexpr const char* kNameFirst[] = {
    // RFC 1123 and 2822; RFC 850
    "%a, %d %b %Y %H:%M:%S", "%a, %d %b %Y %H:%M", "%a, %d %b %Y", "%a, %d-%b-%y %H:%M:%S",
    // the C library's and the Unix date command's; a browser's
    "%a %b %d %H:%M:%S %Y", "%a %b %d %H:%M:%S %Z %Y", "%a %b %d %Y %H:%M:%S", "%a %b %d %Y",
    // written out
    "%b %d, %Y %H:%M:%S", "%b %d, %Y %H:%M", "%b %d, %Y %I:%M:%S %p", "%b %d, %Y %I:%M %p",
    "%b %d, %Y", "%b %d %Y %H:%M:%S", "%b %d %Y %H:%M", "%b %d %Y"};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool isLetter(char c) {
  return isUpper(c) || (c >= 'a' && c <= 'z');
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// Whether s is a zone abbreviation: one to five capital letters, not a half of the day.
bool isAbbreviation(std::string_view s) {
  if (s.empty() || s.size() > 5 || s == "AM" || s == "PM") return false;
  return std::all_of(s.begin(), s.end(), isUpper);
}

// Where an offset from UTC at the end of s begins (its sign): +h, +hh, +hhmm or +hh:mm, hours
// up to 23 and minutes up to 59. npos when s ends in none.
std::size_t offsetStart(std::string_view s) {
  std::size_t i = s.size();
  while (i > 0 && (isDigit(s[i - 1]) || s[i - 1] == ':'))
    --i;
  if (i == 0 || (s[i - 1] != '+' && s[i - 1] != '-')) return std::string_view::npos;
  std::string_view digits = s.substr(i);
  int hours = 0, minutes = 0;
  auto two = [&](std::size_t at) { return (digits[at] - '0') * 10 + (digits[at + 1] - '0'); };
  bool colon = digits.size() == 5 && digits[2] == ':';
  if (colon && isDigit(digits[0]) && isDigit(digits[1]) && isDigit(digits[3]) &&
      isDigit(digits[4])) {
    hours = two(0);
    minutes = two(3);
  } else if (digits.find(':') != std::string_view::npos) {
    return std::string_view::npos;
  } else if (digits.size() == 1 || digits.size() == 2) {
    hours = digits.size() == 1 ? digits[0] - '0' : two(0);
  } else if (digits.size() == 4) {
    hours = two(0);
    minutes = two(2);
  } else {
    return std::string_view::npos;
  }
  if (hours > 23 || minutes > 59) return std::string_view::npos;
  return i - 1;
}

// s without the zone that follows its time: a name in parentheses, an offset (after "GMT" or
// "UTC" too), a "Z" right after the time, or an abbreviation. s itself when it holds no time
// (a zone follows a time: 2024-03-05 keeps its "-05").
std::string_view stripZone(std::string_view s) {
  std::string_view t = s;
  for (int pass = 0; pass < 3; ++pass) {
    std::string_view before = t;
    if (auto open = t.rfind(" ("); t.back() == ')' && open != std::string_view::npos) {
      t = t.substr(0, open);
    } else if (auto sign = offsetStart(t); sign != std::string_view::npos) {
      t = t.substr(0, sign);
      if (t.ends_with("GMT") || t.ends_with("UTC")) t.remove_suffix(3);
    } else if (t.size() >= 2 && t.back() == 'Z' && isDigit(t[t.size() - 2])) {
      t.remove_suffix(1);
    } else if (auto blank = t.rfind(' ');
               blank != std::string_view::npos && isAbbreviation(t.substr(blank + 1))) {
      t = t.substr(0, blank);
    }
    t = trimRight(t);
    if (t == before || t.empty()) break;
  }
  if (t.find(':') == std::string_view::npos) return s;
  return t;
}

// The English names of months and weekdays, full and abbreviated, in lower case.
constexpr std::string_view kNames[] = {
    "january",   "february",  "march",    "april",    "may",      "june",   "july", "august",
    "september", "october",   "november", "december", "jan",      "feb",    "mar",  "apr",
    "jun",       "jul",       "aug",      "sep",      "oct",      "nov",    "dec",  "monday",
    "tuesday",   "wednesday", "thursday", "friday",   "saturday", "sunday", "mon",  "tue",
    "wed",       "thu",       "fri",      "sat",      "sun"};

// Whether the letters s starts with spell a month or a weekday, as the layouts that start with
// a name need: other words are passed over at once.
bool startsWithName(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && isLetter(s[n]))
    ++n;
  if (n < 3 || n > 9) return false;
  char word[9];
  for (std::size_t i = 0; i < n; ++i)
    word[i] = static_cast<char>(s[i] | 0x20);
  std::string_view w(word, n);
  return std::find(std::begin(kNames), std::end(kNames), w) != std::end(kNames);
}

// The layouts to try for a text without its zone, by how it starts.
std::span<const char* const> layoutsFor(std::string_view s) {
  std::size_t digits = 0;
  while (digits < s.size() && isDigit(s[digits]))
    ++digits;
  if (digits == 0) {
    if (startsWithName(s)) return kNameFirst;
    return {};
  }
  if (digits >= s.size()) return {};
  char next = s[digits];
  if (digits == 4) {
    if (next == '-') return kYearFirstDash;
    if (next == '/') return kYearFirstSlash;
    if (next == '.') return kYearFirstDot;
    if (s.substr(4).starts_with("年")) return kYearFirstChinese;
    return {};
  }
  if (digits > 2) return {};
  if (next == '/') return kMonthFirstSlash;
  if (next == '.') return kDayFirstDot;
  if (next == '-') return kDayFirstDash;
  if (next == ' ') return kDayMonthName;
  return {};
}

// A stream buffer that reads a string in place.
class ViewBuffer : public std::streambuf {
 public:
  void Reset(std::string_view s) {
    char* p = const_cast<char*>(s.data());  // only read
    setg(p, p, p + s.size());
  }
};

// The stream the layouts are read from, made once per thread.
struct Reader {
  ViewBuffer buffer;
  std::istream in{&buffer};
  Reader() { in.imbue(std::locale::classic()); }
};

std::optional<WallClock> readLayout(std::string_view s, const char* layout) {
  thread_local Reader reader;
  reader.buffer.Reset(s);
  reader.in.clear();
  // Read into fields, not a time point: a nanosecond clock ends some 292 years from 1970, and
  // a text may name any year.
  date::fields<std::chrono::nanoseconds> fds{};
  fds.has_tod = true;
  std::string abbreviation;
  std::chrono::minutes offset{};
  date::from_stream(reader.in, layout, fds, &abbreviation, &offset);
  if (reader.in.fail()) return std::nullopt;
  if (!fds.ymd.ok() || !fds.tod.in_conventional_range()) return std::nullopt;
  if (reader.in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  if (!abbreviation.empty() && !isAbbreviation(abbreviation)) return std::nullopt;

  const date::year_month_day& ymd = fds.ymd;
  WallClock w{static_cast<int>(ymd.year()),
              static_cast<int>(static_cast<unsigned>(ymd.month())),
              static_cast<int>(static_cast<unsigned>(ymd.day())),
              static_cast<int>(fds.tod.hours().count()),
              static_cast<int>(fds.tod.minutes().count()),
              static_cast<int>(fds.tod.seconds().count())};
  // %Y also takes fewer digits: a year written with four is found in the text as they are.
  if (std::string_view(layout).find("%Y") != std::string_view::npos) {
    if (w.Year < 0 || s.find(fmt::format("{:04d}", w.Year)) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  return w;
}

// Reads the digits s[at, at + n) into value.
bool readDigits(std::string_view s, std::size_t at, std::size_t n, int& value) {
  if (at + n > s.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (!isDigit(s[i])) return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

// The form the service writes most, read without the stream: 2024-03-05, then optionally "T"
// or a blank and 14:07, 14:07:09 or 14:07:09 with a fraction of up to nine digits, every part
// with its two digits. Nothing for any other text, which the layouts then read (they read these
// texts alike).
std::optional<WallClock> readCommonISO(std::string_view s) {
  WallClock w;
  if (s.size() < 10 || s[4] != '-' || s[7] != '-' || !readDigits(s, 0, 4, w.Year) ||
      !readDigits(s, 5, 2, w.Month) || !readDigits(s, 8, 2, w.Day)) {
    return std::nullopt;
  }
  date::year_month_day ymd{date::year(w.Year), date::month(static_cast<unsigned>(w.Month)),
                           date::day(static_cast<unsigned>(w.Day))};
  if (!ymd.ok()) return std::nullopt;
  if (s.size() == 10) return w;
  if ((s[10] != 'T' && s[10] != ' ') || s.size() < 16 || s[13] != ':' ||
      !readDigits(s, 11, 2, w.Hour) || !readDigits(s, 14, 2, w.Minute) || w.Hour > 23 ||
      w.Minute > 59) {
    return std::nullopt;
  }
  if (s.size() == 16) return w;
  if (s[16] != ':' || !readDigits(s, 17, 2, w.Second) || w.Second > 59) return std::nullopt;
  if (s.size() == 19) return w;
  std::size_t fraction = s.size() - 20;
  if (s[19] != '.' || fraction == 0 || fraction > 9) return std::nullopt;
  int ignored = 0;
  if (!readDigits(s, 20, fraction, ignored)) return std::nullopt;
  return w;
}

}  // namespace

std::optional<WallClock> ParseDateText(std::string_view s) {
  s = trimRight(s);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::string_view body = stripZone(s);
  if (auto w = readCommonISO(body)) return w;
  auto colons = std::count(body.begin(), body.end(), ':');
  for (const char* layout : layoutsFor(body)) {
    // A layout with another number of time parts cannot match.
    if (std::count(layout, layout + std::char_traits<char>::length(layout), ':') != colons) {
      continue;
    }
    if (auto w = readLayout(body, layout)) return w;
  }
  return std::nullopt;
}

}  // namespace qor::dataformat::common
