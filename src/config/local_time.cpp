/*
 * Splits a time into local calendar fields, finds the UTC offset in the platform's own way and
 * appends it to the formatted fields.
 */
#include "config/local_time.h"

#include <ctime>

#include <fmt/format.h>

namespace qor::config {

std::string formatRFC3339Local(std::chrono::system_clock::time_point t) {
  // Floor rounds towards the past, so half a second before 1970 becomes -1, not 0.
  std::time_t secs =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
  long offset = 0;
#if defined(_WIN32)
  if (localtime_s(&tm, &secs) == 0) {
    // The local wall-clock time read as UTC, minus the true instant, is the offset.
    std::tm copy = tm;
    offset = static_cast<long>(_mkgmtime(&copy) - secs);
  } else {
    gmtime_s(&tm, &secs);
  }
#else
  tzset();
  if (localtime_r(&secs, &tm) != nullptr) {
    offset = tm.tm_gmtoff;
  } else {
    gmtime_r(&secs, &tm);
  }
#endif
  std::string out = fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}", tm.tm_year + 1900,
                                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  if (offset == 0) return out + "Z";
  char sign = offset < 0 ? '-' : '+';
  // The sign is split off first, so -1800 seconds gives "-00:30".
  long abs = offset < 0 ? -offset : offset;
  return out + fmt::format("{}{:02d}:{:02d}", sign, abs / 3600, (abs % 3600) / 60);
}

}  // namespace qor::config
