#include "sandbox/values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace qor::sandbox {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
    s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
    s.remove_suffix(1);
  return s;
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
      return std::string(Trim(v->get_string()));
    case json::kind::int64:
      return std::to_string(v->get_int64());
    case json::kind::uint64:
      return std::to_string(v->get_uint64());
    case json::kind::double_: {
      double d = v->get_double();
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
  text = Trim(text);
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::optional<std::uint64_t> Unsigned(std::string_view text) {
  text = Trim(text);
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::optional<std::uint64_t> Unsigned(const json::value* v) {
  if (v == nullptr) return std::nullopt;
  if (v->is_uint64()) return v->get_uint64();
  if (v->is_int64()) {
    if (v->get_int64() < 0) return std::nullopt;
    return static_cast<std::uint64_t>(v->get_int64());
  }
  if (v->is_string()) return Unsigned(std::string_view(v->get_string()));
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
      if (auto t = Text(&item); !t.empty()) out.push_back(std::move(t));
    }
    return out;
  }
  std::string all = Text(v);
  std::string_view rest = all;
  while (!rest.empty()) {
    auto comma = rest.find(',');
    std::string_view part = Trim(rest.substr(0, comma));
    if (!part.empty()) out.emplace_back(part);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

PageRequest MakePage(std::optional<std::int64_t> page, std::optional<std::int64_t> size,
                     std::int64_t defaultSize, bool zeroMeansAll) {
  PageRequest p;
  p.page = std::max<std::int64_t>(1, page.value_or(1));
  if (zeroMeansAll && size.has_value() && *size == 0) {
    p.size = 0;
  } else {
    std::int64_t s = size.value_or(defaultSize);
    p.size = s < 1 ? defaultSize : s;
  }
  return p;
}

std::pair<std::size_t, std::size_t> PageRange(const PageRequest& p) {
  constexpr std::size_t kMax = static_cast<std::size_t>(-1);
  if (p.size <= 0) return {0, kMax};
  auto size = static_cast<std::uint64_t>(p.size);
  auto index = static_cast<std::uint64_t>(p.page < 1 ? 0 : p.page - 1);
  if (index > kMax / size) return {kMax, kMax};
  std::size_t first = static_cast<std::size_t>(index * size);
  std::size_t last = first > kMax - size ? kMax : first + static_cast<std::size_t>(size);
  return {first, last};
}

PageSlice Slice(std::size_t total, const PageRequest& p) {
  PageSlice s;
  if (p.size <= 0) {
    s.totalPages = total == 0 ? 0 : 1;
  } else {
    auto size = static_cast<std::uint64_t>(p.size);
    s.totalPages = static_cast<std::int64_t>((total + size - 1) / size);
  }
  auto [first, last] = PageRange(p);
  s.begin = std::min(first, total);
  s.end = std::min(last, total);
  return s;
}

json::object ListPage(json::array rows, std::size_t total, const PageRequest& p) {
  PageSlice s = Slice(total, p);
  json::object o;
  o["list"] = std::move(rows);
  o["total"] = static_cast<std::int64_t>(total);
  o["pages"] = s.totalPages;
  o["pageNum"] = p.page;
  o["pageSize"] = p.size;
  return o;
}

json::object ContentPage(json::array rows, std::size_t total, const PageRequest& p) {
  PageSlice s = Slice(total, p);
  json::object o;
  auto n = static_cast<std::int64_t>(rows.size());
  o["content"] = std::move(rows);
  o["totalElements"] = static_cast<std::int64_t>(total);
  o["totalPages"] = s.totalPages;
  o["number"] = p.page;
  o["size"] = p.size;
  o["numberOfElements"] = n;
  return o;
}

}  // namespace qor::sandbox
