/*
 * Reads string fields out of JSON objects and carries unknown keys through a rewrite. keepKeys
 * records the key order at read time, and placeKeys later merges the current fields into that
 * order. Both must be given the same list of known keys, since that list alone tells a null marker
 * from an unknown key whose value is null.
 */
#include "config/json_fields.h"

#include "text/quote.h"

namespace qor::config {

namespace {

std::string_view kindName(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::null:
      return "null";
    case boost::json::kind::bool_:
      return "bool";
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
      return "number";
    case boost::json::kind::string:
      return "string";
    case boost::json::kind::array:
      return "array";
    case boost::json::kind::object:
      return "object";
  }
  return "value";
}

// The position of key in known, or known.size() when it is not there.
std::size_t rankOf(std::span<const std::string_view> known, std::string_view key) {
  return static_cast<std::size_t>(std::find(known.begin(), known.end(), key) - known.begin());
}

}  // namespace

Error typeError(std::string_view path, const boost::json::value& got, std::string_view want) {
  if (path.empty()) return Error(fmt::format("cannot use {} as {}", kindName(got), want));
  return Error(fmt::format("cannot use {} as {} for {}", kindName(got), want, text::Quote(path)));
}

Result<void> readStringField(const boost::json::object& obj, std::string_view key,
                             std::string_view parent, std::string& out) {
  const boost::json::value* v = obj.if_contains(key);
  // A missing key succeeds just as null does, so the caller cannot tell the two apart.
  if (v == nullptr || v->is_null()) return {};
  if (!v->is_string()) {
    std::string path = parent.empty() ? std::string(key) : fmt::format("{}.{}", parent, key);
    return Fail(typeError(path, *v, "a string"));
  }
  out = std::string(v->as_string());
  return {};
}

boost::json::object keepKeys(const boost::json::object& obj,
                             std::span<const std::string_view> known) {
  boost::json::object kept;
  for (const auto& [key, value] : obj) {
    if (rankOf(known, key) < known.size()) {
      // The value is dropped because placeKeys takes known values from fields; just the position
      // matters here.
      kept.emplace(key, nullptr);
    } else {
      kept.emplace(key, value);
    }
  }
  return kept;
}

// With known name, environment, domain and kept name, x, domain, the marker name flushes name, x
// is copied, and the marker domain flushes environment and domain, giving name, x, environment,
// domain.
boost::json::object placeKeys(const boost::json::object& kept,
                              std::span<const std::string_view> known, boost::json::object fields) {
  boost::json::object out;
  auto next = fields.begin();
  auto flushUpTo = [&](std::size_t rank) {
    for (; next != fields.end() && rankOf(known, next->key()) <= rank; ++next) {
      out.emplace(next->key(), std::move(next->value()));
    }
  };
  for (const auto& [key, value] : kept) {
    std::size_t rank = rankOf(known, key);
    if (rank < known.size()) {
      flushUpTo(rank);
    } else {
      out.emplace(key, value);
    }
  }
  // Writes the fields ranked after the last marker, or all of them when kept holds no markers.
  flushUpTo(known.size());
  return out;
}

}  // namespace qor::config
