#include "text/json_number.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qor::text {
namespace {

// A quiet NaN whose upper half carries this mark; the lower half is the literal's index. NaNs
// from arithmetic or std::nan carry no payload in the upper half.
constexpr std::uint64_t kMarkMask = 0xFFFF'FFFF'0000'0000ull;
constexpr std::uint64_t kMark = 0x7FFB'1E7A'0000'0000ull;

// The literals kept so far, each once. Entries never move or go away, so views of them stay
// valid.
struct Literals {
  std::mutex mu;
  std::deque<std::string> texts;
  std::unordered_map<std::string_view, std::uint32_t> index;
};

Literals& literals() {
  static Literals* l = new Literals();  // never destroyed: values may outlive static teardown
  return *l;
}

bool isIntegerLiteral(std::string_view s) {
  return s.find_first_of(".eE") == std::string_view::npos;
}

}  // namespace

boost::json::value ReadNumber(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (isIntegerLiteral(text)) {
    std::int64_t i = 0;
    auto r = std::from_chars(begin, end, i);
    if (r.ec == std::errc() && r.ptr == end) return i;
    std::uint64_t u = 0;
    r = std::from_chars(begin, end, u);
    if (r.ec == std::errc() && r.ptr == end) return u;
    return KeepNumberLiteral(text);
  }
  double d = 0;
  auto r = std::from_chars(begin, end, d);
  if (r.ec == std::errc::result_out_of_range) return KeepNumberLiteral(text);
  return d;
}

boost::json::value KeepNumberLiteral(std::string_view text) {
  Literals& l = literals();
  std::lock_guard lock(l.mu);
  auto it = l.index.find(text);
  std::uint32_t n = 0;
  if (it != l.index.end()) {
    n = it->second;
  } else {
    n = static_cast<std::uint32_t>(l.texts.size());
    const std::string& kept = l.texts.emplace_back(text);
    l.index.emplace(kept, n);
  }
  return std::bit_cast<double>(kMark | n);
}

std::optional<std::string_view> NumberLiteral(double d) {
  auto bits = std::bit_cast<std::uint64_t>(d);
  if ((bits & kMarkMask) != kMark) return std::nullopt;
  Literals& l = literals();
  std::lock_guard lock(l.mu);
  auto n = static_cast<std::size_t>(bits & ~kMarkMask);
  if (n >= l.texts.size()) return std::nullopt;
  return std::string_view(l.texts[n]);
}

}  // namespace qor::text
