/*
 * Converts between doubles and decimal text with the standard to_chars and from_chars, which do
 * not depend on the locale.
 */
#include "text/number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "text/json_number.h"

namespace qor::text {

std::string FormatNumber(double d) {
  if (auto literal = NumberLiteral(d)) return std::string(*literal);
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  char buf[64];
  // The scientific form gives the shortest round-trip digits and the decimal exponent.
  auto sci = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view text(buf, static_cast<std::size_t>(sci.ptr - buf));
  // NaN and the infinities have returned by now, so an "e" is present.
  auto e = text.find('e');
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  // 123456 has exponent 5 and is written again in plain form; 1000000 has exponent 6 and stays
  // "1e+06".
  if (exponent < -4 || exponent > 5) return std::string(text);
  auto fixed = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return std::string(buf, fixed.ptr);
}

std::optional<double> ParseDouble(std::string_view text) {
  // from_chars would also take "inf" and "nan".
  if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return std::nullopt;
  double d = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, d);
  // Stopping before the end means trailing characters, as in "12x".
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return d;
}

}  // namespace qor::text
