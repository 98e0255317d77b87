#include "dataformat/common/value_text.h"

#include <charconv>
#include <cmath>

#include "dataformat/common/join.h"
#include "text/json.h"
#include "text/json_number.h"
#include "text/utf8.h"

namespace qor::dataformat::common {
namespace {

// 2^63: the doubles in [-2^63, 2^63) convert to std::int64_t.
constexpr double kTwo63 = 9223372036854775808.0;

std::string doubleText(double d) {
  if (auto literal = text::NumberLiteral(d)) return std::string(*literal);
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  if (d >= -kTwo63 && d < kTwo63) {
    auto i = static_cast<std::int64_t>(d);
    if (static_cast<double>(i) == d) return std::to_string(i);
  }
  // The longest plain text of a double: the smallest subnormal has 324 digits after the point.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

// Whether v nests no deeper than the encoder writes; the walk stops there.
bool withinDepth(const boost::json::value& v, std::size_t depth) {
  if (depth > text::kMaxJSONDepth) return false;
  if (const auto* a = v.if_array()) {
    for (const auto& e : *a)
      if (!withinDepth(e, depth + 1)) return false;
  } else if (const auto* o = v.if_object()) {
    for (const auto& kv : *o)
      if (!withinDepth(kv.value(), depth + 1)) return false;
  }
  return true;
}

std::string objectText(const boost::json::value& v) {
  // SortedKeys walks as deep as the value goes: what the encoder refuses is not sorted.
  if (!withinDepth(v, 0)) return boost::json::serialize(v);
  auto json = text::EncodeCompact(text::SortedKeys(v));
  return json ? std::move(*json) : boost::json::serialize(v);
}

}  // namespace

std::string String(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::null:
      return {};
    case boost::json::kind::string: {
      const auto& s = v.get_string();
      return std::string(text::TrimSpace(std::string_view(s.data(), s.size())));
    }
    case boost::json::kind::bool_:
      return v.get_bool() ? "true" : "false";
    case boost::json::kind::int64:
      return std::to_string(v.get_int64());
    case boost::json::kind::uint64:
      return std::to_string(v.get_uint64());
    case boost::json::kind::double_:
      return doubleText(v.get_double());
    case boost::json::kind::array:
      return FormatJoin(v.get_array(), ",");
    case boost::json::kind::object:
      return objectText(v);
  }
  return {};
}

}  // namespace qor::dataformat::common
