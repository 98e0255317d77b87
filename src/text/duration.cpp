/*
 * Writes nanosecond counts as text and reads them back. Both directions work on an unsigned
 * magnitude and apply the sign last, so the most negative 64-bit value needs no special
 * arithmetic. FormatDuration builds its text from right to left, unit first, with the prepend
 * helpers. ParseDuration consumes number and unit pairs from the left, adding each to a total and
 * checking the range before a step could overflow.
 */
#include "text/duration.h"

#include <cstdint>

#include "text/quote.h"

namespace qor::text {
namespace {

constexpr std::uint64_t kNanosecond = 1;
constexpr std::uint64_t kMicrosecond = 1000 * kNanosecond;
constexpr std::uint64_t kMillisecond = 1000 * kMicrosecond;
constexpr std::uint64_t kSecond = 1000 * kMillisecond;
constexpr std::uint64_t kMinute = 60 * kSecond;
constexpr std::uint64_t kHour = 60 * kMinute;
// 2^63, the magnitude of the most negative count; a positive duration may reach only one less.
constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63;

// Prepends the last prec digits of v as a fraction (trailing zeros dropped, the dot only when a
// digit remains) and returns v without them.
std::uint64_t prependFraction(std::string& out, std::uint64_t v, int prec) {
  bool print = false;
  // Digits come out last first, so zeros are skipped until a nonzero digit appears. For v = 1500
  // and prec = 3 this drops two zeros, writes "5", then ".5" and returns 1.
  for (int i = 0; i < prec; ++i) {
    auto digit = v % 10;
    print = print || digit != 0;
    if (print) out.insert(out.begin(), static_cast<char>('0' + digit));
    v /= 10;
  }
  if (print) out.insert(out.begin(), '.');
  return v;
}

void prependInt(std::string& out, std::uint64_t v) {
  out.insert(0, std::to_string(v));
}

}  // namespace

std::string FormatDuration(std::chrono::nanoseconds d) {
  std::int64_t n = d.count();
  bool neg = n < 0;
  // Unsigned negation also covers the most negative value.
  std::uint64_t u =
      neg ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  std::string out;
  if (u < kSecond) {
    if (u == 0) return "0s";
    // prec is the number of decimal digits between a nanosecond and the chosen unit.
    int prec;
    if (u < kMicrosecond) {
      prec = 0;
      out = "ns";
    } else if (u < kMillisecond) {
      prec = 3;
      out = "\xC2\xB5s";  // µs
    } else {
      prec = 6;
      out = "ms";
    }
    u = prependFraction(out, u, prec);
    prependInt(out, u);
  } else {
    out = "s";
    u = prependFraction(out, u, 9);
    // 5400 s: 5400 % 60 writes "0s", the remaining 90 minutes write "30m", and the last 1 writes
    // "1h", giving "1h30m0s". Minutes and hours appear only if something is left for them.
    prependInt(out, u % 60);
    u /= 60;
    if (u > 0) {
      out.insert(out.begin(), 'm');
      prependInt(out, u % 60);
      u /= 60;
      if (u > 0) {
        out.insert(out.begin(), 'h');
        prependInt(out, u);
      }
    }
  }
  if (neg) out.insert(out.begin(), '-');
  return out;
}

Result<std::chrono::nanoseconds> ParseDuration(std::string_view orig) {
  auto invalid = [&] { return Fail("time: invalid duration " + Quote(orig)); };
  std::string_view s = orig;
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  // The one number accepted without a unit; the sign is already gone, so "-0" and "+0" pass too.
  if (s == "0") return std::chrono::nanoseconds(0);
  if (s.empty()) return invalid();
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::uint64_t total = 0;
  while (!s.empty()) {
    if (!(s[0] == '.' || isDigit(s[0]))) return invalid();
    // The integer part.
    std::uint64_t v = 0;
    std::size_t i = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
      // Tested before multiplying, so v * 10 plus a digit cannot wrap around in 64 bits.
      if (v > kMaxMagnitude / 10) return invalid();
      v = v * 10 + static_cast<std::uint64_t>(s[i] - '0');
      if (v > kMaxMagnitude) return invalid();
    }
    bool pre = i > 0;
    s.remove_prefix(i);
    // The fraction: digits beyond what fits are ignored.
    std::uint64_t f = 0;
    double scale = 1;
    bool post = false;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      bool overflow = false;
      std::size_t j = 0;
      for (; j < s.size() && isDigit(s[j]); ++j) {
        // Digits past the limit are still consumed, or they would be taken for the start of the
        // unit.
        if (overflow) continue;
        if (f > (kMaxMagnitude - 1) / 10) {
          overflow = true;
          continue;
        }
        f = f * 10 + static_cast<std::uint64_t>(s[j] - '0');
        scale *= 10;
      }
      post = j > 0;
      s.remove_prefix(j);
    }
    // "5.s" and ".5s" are fine, but a dot with no digit on either side is not a number.
    if (!pre && !post) return invalid();
    // The unit runs up to the next digit or dot.
    std::size_t k = 0;
    while (k < s.size() && !(s[k] == '.' || isDigit(s[k])))
      ++k;
    if (k == 0) return Fail("time: missing unit in duration " + Quote(orig));
    std::string_view name = s.substr(0, k);
    s.remove_prefix(k);
    std::uint64_t unit;
    if (name == "ns") {
      unit = kNanosecond;
    } else if (name == "us" || name == "\xC2\xB5s" || name == "\xCE\xBCs") {
      unit = kMicrosecond;
    } else if (name == "ms") {
      unit = kMillisecond;
    } else if (name == "s") {
      unit = kSecond;
    } else if (name == "m") {
      unit = kMinute;
    } else if (name == "h") {
      unit = kHour;
    } else {
      return Fail("time: unknown unit " + Quote(name) + " in duration " + Quote(orig));
    }
    // Dividing the limit avoids the overflow that multiplying first could cause.
    if (v > kMaxMagnitude / unit) return invalid();
    v *= unit;
    if (f > 0) {
      // A double keeps fractions of an hour exact to the nanosecond.
      v += static_cast<std::uint64_t>(static_cast<double>(f) * (static_cast<double>(unit) / scale));
      if (v > kMaxMagnitude) return invalid();
    }
    // Units may repeat and come in any order, so the sum needs its own check; total never exceeds
    // the limit, which keeps the subtraction from wrapping.
    if (v > kMaxMagnitude - total) return invalid();
    total += v;
  }
  // A total of exactly 2^63 is valid only here, where it becomes the lowest 64-bit value.
  if (neg) return std::chrono::nanoseconds(static_cast<std::int64_t>(std::uint64_t{0} - total));
  if (total > kMaxMagnitude - 1) return invalid();
  return std::chrono::nanoseconds(static_cast<std::int64_t>(total));
}

}  // namespace qor::text
