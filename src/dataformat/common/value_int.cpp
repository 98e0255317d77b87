/*
 * Reads a JSON value as a signed 64-bit integer by switching on its kind. Text goes through
 * parseDecimal and doubles through fromDouble, which itself hands a number kept as its literal to
 * parseDecimal. Whatever does not fit gives nothing rather than a wrapped or clamped number.
 */
#include "dataformat/common/value_int.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "text/json_number.h"
#include "text/utf8.h"

namespace qor::dataformat::common {
namespace {

constexpr double kTwo63 = 9223372036854775808.0;

// A decimal integer with an optional sign and nothing else.
std::optional<std::int64_t> parseDecimal(std::string_view s) {
  bool plus = !s.empty() && s.front() == '+';
  if (plus) s.remove_prefix(1);
  // from_chars takes a leading '-' only; after a '+' none may follow.
  std::string_view digits = !plus && !s.empty() && s.front() == '-' ? s.substr(1) : s;
  // Rejects "+-5": the plus is gone by now, so digits still starts with the minus.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  std::int64_t n = 0;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, n);
  // Text left over, as ".5" in "12.5", or a value out of range gives nothing.
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return n;
}

std::optional<std::int64_t> fromDouble(double d) {
  if (auto literal = text::NumberLiteral(d)) return parseDecimal(*literal);
  // 2^63 is exact as a double but one above the largest int64, so the upper bound is exclusive;
  // converting a value outside the range would be undefined.
  if (std::isnan(d) || d < -kTwo63 || d >= kTwo63) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

}  // namespace

std::optional<std::int64_t> Int(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::int64:
      return v.get_int64();
    case boost::json::kind::uint64:
      if (v.get_uint64() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
      }
      return static_cast<std::int64_t>(v.get_uint64());
    case boost::json::kind::double_:
      return fromDouble(v.get_double());
    case boost::json::kind::string: {
      const auto& s = v.get_string();
      return parseDecimal(text::TrimSpace(std::string_view(s.data(), s.size())));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace qor::dataformat::common
