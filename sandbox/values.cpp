/*
 * Reads request values that may arrive as a JSON number, a string or another kind, and turns them
 * into text, integers or lists. Member gives a null pointer for an absent key, which the
 * pointer-taking readers accept as an absent value, so lookups chain without checks. Numeric
 * strings pass through DecimalOf, so the signed and unsigned readers share one rule for blanks,
 * trailing characters and overflow.
 */
#include "sandbox/values.h"

#include <charconv>
#include <cmath>

#include "text/ascii.h"

namespace qor::sandbox {

namespace {

// A decimal number of type N filling the whole text (surrounding blanks allowed).
template <class N>
std::optional<N> DecimalOf(std::string_view text) {
  text = text::TrimASCIISpace(text);
  N n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars reports missing digits and overflow through ec but stops quietly at the first
  // character it cannot use, so end must be checked too: "12x" parses as 12 and is refused, while
  // " 42 " gives 42. A leading plus sign is refused as well.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

const json::value* Member(const json::value& v, std::string_view key) {
  const auto* o = v.if_object();
  if (o == nullptr) return nullptr;
  return o->if_contains(key);
}

std::string Text(const json::value* v) {
  if (v == nullptr) return "";
  switch (v->kind()) {
    case json::kind::string:
      return std::string(text::TrimASCIISpace(v->get_string()));
    case json::kind::int64:
      return std::to_string(v->get_int64());
    case json::kind::uint64:
      return std::to_string(v->get_uint64());
    case json::kind::double_: {
      double d = v->get_double();
      // The bound lies just under 2^63 (about 9.223e18), which keeps the cast within int64 range.
      // So 3.0 becomes "3", while 2.5 and 1e19 are left to the serializer.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
        return std::to_string(static_cast<std::int64_t>(d));
      }
      return json::serialize(*v);
    }
    case json::kind::bool_:
      return v->get_bool() ? "true" : "false";
    default:
      return "";
  }
}

std::optional<std::int64_t> Integer(const json::value* v) {
  if (v == nullptr) return std::nullopt;
  switch (v->kind()) {
    case json::kind::int64:
      return v->get_int64();
    case json::kind::uint64:
      if (v->get_uint64() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
      return static_cast<std::int64_t>(v->get_uint64());
    case json::kind::double_: {
      double d = v->get_double();
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
        return static_cast<std::int64_t>(d);
      }
      return std::nullopt;
    }
    case json::kind::string:
      return IntegerOf(v->get_string());
    default:
      return std::nullopt;
  }
}

std::optional<std::int64_t> IntegerOf(std::string_view text) {
  return DecimalOf<std::int64_t>(text);
}

std::optional<std::uint64_t> Unsigned(std::string_view text) {
  return DecimalOf<std::uint64_t>(text);
}

std::optional<std::uint64_t> Unsigned(const json::value* v) {
  if (v == nullptr) return std::nullopt;
  if (v->is_uint64()) return v->get_uint64();
  if (v->is_int64()) {
    if (v->get_int64() < 0) return std::nullopt;
    return static_cast<std::uint64_t>(v->get_int64());
  }
  if (v->is_string()) return Unsigned(std::string_view(v->get_string()));
  // A double ends up here, even a whole one, unlike in Integer: 5.0 gives nothing.
  return std::nullopt;
}

bool ContainsFold(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return true;
  if (needle.size() > haystack.size()) return false;
  for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    std::size_t j = 0;
    while (j < needle.size() && Lower(haystack[i + j]) == Lower(needle[j]))
      ++j;
    if (j == needle.size()) return true;
  }
  return false;
}

std::vector<std::string> TextList(const json::value* v) {
  std::vector<std::string> out;
  if (v == nullptr) return out;
  if (const auto* a = v->if_array()) {
    for (const auto& item : *a) {
      // Items are not split at commas; null, objects and nested arrays have empty text and drop
      // out.
      if (auto t = Text(&item); !t.empty()) out.push_back(std::move(t));
    }
    return out;
  }
  std::string all = Text(v);
  std::string_view rest = all;
  // For "a, ,b" the parts are "a", a blank one that is dropped, and "b". Without a comma, substr
  // takes the whole rest and the loop ends.
  while (!rest.empty()) {
    auto comma = rest.find(',');
    std::string_view part = text::TrimASCIISpace(rest.substr(0, comma));
    if (!part.empty()) out.emplace_back(part);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace qor::sandbox
