#include "dataformat/common/date_time.h"

#include <charconv>
#include <cstdint>
#include <ctime>
#include <optional>

#include "dataformat/common/date_text.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_text.h"

namespace qor::dataformat::common {
namespace {

// Epoch numbers below this count seconds, the others milliseconds.
constexpr std::int64_t kMillisecondsFrom = 10'000'000'000;

void appendNumber(std::string& out, int n, int width) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  for (auto len = r.ptr - buf; len < width; ++len)
    out.push_back('0');
  out.append(buf, r.ptr);
}

std::string dateText(const WallClock& w) {
  std::string out;
  out.reserve(19);
  appendNumber(out, w.Year, 4);
  out.push_back('-');
  appendNumber(out, w.Month, 2);
  out.push_back('-');
  appendNumber(out, w.Day, 2);
  return out;
}

std::string dateTimeText(const WallClock& w) {
  std::string out = dateText(w);
  out.push_back(' ');
  appendNumber(out, w.Hour, 2);
  out.push_back(':');
  appendNumber(out, w.Minute, 2);
  out.push_back(':');
  appendNumber(out, w.Second, 2);
  return out;
}

// The wall clock of the epoch second secs in the local time zone, as TZ now names it.
std::optional<WallClock> localWallClock(std::int64_t secs) {
  auto t = static_cast<std::time_t>(secs);
  std::tm tm{};
#if defined(_WIN32)
  if (localtime_s(&tm, &t) != 0) return std::nullopt;
#else
  // localtime_r reads TZ only once unless asked again: ask once per process (TZ does not change
  // during a run; a test that changes it calls tzset itself).
  static const bool zoneRead = (tzset(), true);
  (void)zoneRead;
  if (localtime_r(&t, &tm) == nullptr) return std::nullopt;
#endif
  return WallClock{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The epoch time v stands for, when it stands for one.
std::optional<std::int64_t> epochSeconds(const boost::json::value& v, const std::string& s) {
  auto n = Int(v);
  if (!n || *n <= 0) return std::nullopt;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, *n);
  if (std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)) != s) return std::nullopt;
  return *n < kMillisecondsFrom ? *n : *n / 1000;
}

}  // namespace

std::string FormatDateTime(const boost::json::value& v) {
  std::string s = String(v);
  if (s.empty()) return s;
  if (auto secs = epochSeconds(v, s)) {
    auto w = localWallClock(*secs);
    return w ? dateTimeText(*w) : s;
  }
  auto w = ParseDateText(s);
  if (!w) return s;
  return s.size() > 10 ? dateTimeText(*w) : dateText(*w);
}

std::string DatePart(std::string formatted) {
  constexpr std::size_t kDateBytes = 10;
  if (formatted.size() <= kDateBytes) return formatted;
  std::size_t n = kDateBytes;
  while (n > 0 && (static_cast<unsigned char>(formatted[n]) & 0xC0) == 0x80)
    --n;
  formatted.resize(n);
  return formatted;
}

}  // namespace qor::dataformat::common
