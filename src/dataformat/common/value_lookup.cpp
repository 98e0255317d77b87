/*
 * Looks up values in JSON objects without failing: the lookups return references, either into the
 * value they were given or to a shared null or empty list. Callers can therefore chain them
 * without null checks, but must keep the given value alive while they use the result.
 * FirstNonEmpty relies on IsEmptyText to decide which key holds something.
 */
#include "dataformat/common/value_lookup.h"

#include <boost/json.hpp>

#include "dataformat/common/value_text.h"
#include "text/utf8.h"

namespace qor::dataformat::common {

const boost::json::value& Absent() {
  // Being static, it can be returned by reference; a missing key and a stored null look alike to
  // callers.
  static const boost::json::value null;
  return null;
}

const boost::json::value& ValueAt(const boost::json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v == nullptr ? Absent() : *v;
}

const boost::json::value& ValueAt(const boost::json::object& o, std::string_view outer,
                                  std::string_view inner) {
  const auto* v = o.if_contains(outer);
  if (v == nullptr || !v->is_object()) return Absent();
  return ValueAt(v->get_object(), inner);
}

const boost::json::array& ListOf(const boost::json::value& v) {
  static const boost::json::array empty;
  const auto* a = v.if_array();
  return a == nullptr ? empty : *a;
}

const boost::json::value& ValueAtPath(const boost::json::value& v,
                                      std::initializer_list<std::string_view> path) {
  const boost::json::value* at = &v;
  for (auto key : path) {
    const auto* o = at->if_object();
    if (o == nullptr) return Absent();
    at = o->if_contains(key);
    if (at == nullptr) return Absent();
  }
  return *at;
}

bool IsEmptyText(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::null:
      return true;
    case boost::json::kind::string: {
      const auto& s = v.get_string();
      return text::TrimSpace(std::string_view(s.data(), s.size())).empty();
    }
    case boost::json::kind::array:
      // The item count does not tell: empty texts are left out of the join, so [null, " "] has an
      // empty text too.
      return String(v).empty();
    default:
      // Booleans, numbers and objects ("{}" at least) always have a text.
      return false;
  }
}

const boost::json::value& FirstNonEmpty(const boost::json::object& o,
                                        std::span<const std::string_view> keys) {
  for (auto key : keys) {
    const auto* v = o.if_contains(key);
    // 0 and false count as something: for {"a": " ", "b": 0} and the keys a, b the result is the
    // 0.
    if (v != nullptr && !IsEmptyText(*v)) return *v;
  }
  return Absent();
}

const boost::json::value& FirstNonEmpty(const boost::json::object& o,
                                        std::initializer_list<std::string_view> keys) {
  return FirstNonEmpty(o, std::span<const std::string_view>(keys.begin(), keys.size()));
}

}  // namespace qor::dataformat::common
