/*
 * Shows a count of seconds as hours and minutes, rounding a started minute up and carrying a full
 * hour.
 */
#include "dataformat/common/duration.h"

#include <cstdint>

#include "dataformat/common/value_int.h"
#include "dataformat/common/value_text.h"

namespace qor::dataformat::common {
namespace {

// n / 60 rounded up, for n >= 0.
std::int64_t minutesUp(std::int64_t n) {
  return n / 60 + (n % 60 != 0 ? 1 : 0);
}

}  // namespace

std::string FormatDuration(const boost::json::value& v) {
  auto seconds = Int(v);
  if (!seconds) return String(v);
  std::int64_t n = *seconds;
  if (n <= 0) return {};
  std::int64_t h = n / 3600;
  std::int64_t m = h > 0 ? minutesUp(n - 3600 * h) : minutesUp(n);
  // Rounding up can reach 60 minutes: 7199 leaves 3599 after one hour, which becomes 60, so the
  // result is 2 hours and 0 minutes.
  if (m > 59) {
    m = 0;
    ++h;
  }
  if (h > 0) return std::to_string(h) + "小时" + std::to_string(m) + "分钟";
  return std::to_string(m) + "分钟";
}

}  // namespace qor::dataformat::common
