#include "dataformat/common/decimals.h"

#include <algorithm>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "text/ascii.h"

namespace qor::dataformat::common {
namespace {

constexpr long kMaxIntegerDigits = 64;

}  // namespace

std::string TwoDecimals(double d) {
  // Compiled once: a long list formats thousands of prices.
  return fmt::format(FMT_COMPILE("{:.2f}"), d);
}

std::optional<std::string> TwoDecimalsOfText(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  // The significant digits, and where the point stands among them.
  std::string digits;
  std::size_t start = i;
  while (i < s.size() && text::IsASCIIDigit(s[i]))
    digits.push_back(s[i++]);
  if (i == start) return std::nullopt;
  long point = static_cast<long>(digits.size());
  if (i < s.size() && s[i] == '.') {
    std::size_t fraction = ++i;
    while (i < s.size() && text::IsASCIIDigit(s[i]))
      digits.push_back(s[i++]);
    if (i == fraction) return std::nullopt;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool down = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) down = s[i++] == '-';
    std::size_t expStart = i;
    long exp = 0;
    while (i < s.size() && text::IsASCIIDigit(s[i])) {
      // Past this the value is 0.00 or has far too many integer digits either way.
      if (exp < 100000) exp = exp * 10 + (s[i] - '0');
      ++i;
    }
    if (i == expStart) return std::nullopt;
    point += down ? -exp : exp;
  }
  if (i != s.size()) return std::nullopt;
  // Leading zeros say nothing.
  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0')
    ++lead;
  digits.erase(0, lead);
  point -= static_cast<long>(lead);
  if (point > kMaxIntegerDigits) return std::nullopt;

  // The digit at position k counted from the point (0: the first after it; -1: the last
  // before it).
  auto digitAt = [&](long k) -> int {
    long index = point + k;
    if (index < 0 || index >= static_cast<long>(digits.size())) return 0;
    return digits[static_cast<std::size_t>(index)] - '0';
  };
  std::string out;  // the integer digits and two decimals, without the point
  for (long k = -std::max(point, 1L); k < 2; ++k)
    out.push_back(static_cast<char>('0' + digitAt(k)));
  bool carry = digitAt(2) >= 5;
  for (auto it = out.rbegin(); carry && it != out.rend(); ++it) {
    carry = *it == '9';
    *it = carry ? '0' : static_cast<char>(*it + 1);
  }
  std::string shown = negative ? "-" : "";
  if (carry) shown.push_back('1');
  std::string_view all(out);
  shown.append(all.substr(0, all.size() - 2));
  shown.push_back('.');
  shown.append(all.substr(all.size() - 2));
  return shown;
}

}  // namespace qor::dataformat::common
