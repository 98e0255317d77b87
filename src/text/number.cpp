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

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The parts of a JSON number literal: its sign, its significant digits and the decimal
// exponent of their first digit.
struct Decimal {
  bool negative = false;
  bool integerForm = true;  // no fraction and no exponent
  std::string digits;       // no leading or trailing zeros; empty for zero
  long long exponent = 0;
};

// Exponents are kept within a range that the arithmetic below cannot overflow; a literal whose
// exponent lies beyond it is shown at the limit (no double comes anywhere near it).
constexpr long long kExponentLimit = 1'000'000'000'000LL;

std::optional<Decimal> parseDecimal(std::string_view s) {
  Decimal d;
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') {
    d.negative = true;
    ++i;
  }
  std::size_t intStart = i;
  while (i < s.size() && isDigit(s[i]))
    ++i;
  std::size_t intEnd = i;
  if (intEnd == intStart) return std::nullopt;
  if (intEnd - intStart > 1 && s[intStart] == '0') return std::nullopt;
  std::size_t fracStart = i, fracEnd = i;
  if (i < s.size() && s[i] == '.') {
    d.integerForm = false;
    fracStart = ++i;
    while (i < s.size() && isDigit(s[i]))
      ++i;
    fracEnd = i;
    if (fracEnd == fracStart) return std::nullopt;
  }
  long long exp = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    d.integerForm = false;
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    std::size_t expStart = i;
    while (i < s.size() && isDigit(s[i])) {
      if (exp < kExponentLimit) exp = exp * 10 + (s[i] - '0');
      ++i;
    }
    if (i == expStart) return std::nullopt;
    if (exp > kExponentLimit) exp = kExponentLimit;
    if (expNegative) exp = -exp;
  }
  if (i != s.size()) return std::nullopt;

  std::string all;
  all.append(s.substr(intStart, intEnd - intStart));
  all.append(s.substr(fracStart, fracEnd - fracStart));
  // The point stands after the integer digits, moved by the exponent.
  long long point = static_cast<long long>(intEnd - intStart) + exp;
  std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return d;  // zero
  std::size_t last = all.find_last_not_of('0');
  d.digits = all.substr(first, last - first + 1);
  d.exponent = point - static_cast<long long>(first) - 1;
  return d;
}

}  // namespace

std::string FormatNumberLiteral(std::string_view text) {
  // Most numbers in a table are integers of up to six digits, shown as they are written.
  std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  std::size_t length = text.size() - start;
  if (length >= 1 && length <= 6 && (text[start] != '0' || (length == 1 && start == 0)) &&
      text.find_first_not_of("0123456789", start) == std::string_view::npos) {
    return std::string(text);
  }
  auto d = parseDecimal(text);
  if (!d) return std::string(text);
  if (d->digits.empty()) return d->negative && !d->integerForm ? "-0" : "0";
  std::string out;
  if (d->negative) out.push_back('-');
  const std::string& digits = d->digits;
  long long exp = d->exponent;
  auto n = static_cast<long long>(digits.size());
  if (exp < -4 || exp > 5) {
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('e');
    out.push_back(exp < 0 ? '-' : '+');
    std::string e = std::to_string(exp < 0 ? -exp : exp);
    if (e.size() < 2) out.push_back('0');
    out += e;
    return out;
  }
  if (exp < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exp - 1), '0');
    out += digits;
  } else if (exp + 1 >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(exp + 1 - n), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(exp + 1));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(exp + 1));
  }
  return out;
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
