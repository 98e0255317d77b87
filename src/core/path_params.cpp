#include "core/path_params.h"

#include <set>

namespace qor::core {
namespace {

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The parameter starting at path[i] ("{name}"): the name's length, or 0 when none starts here.
std::size_t paramAt(std::string_view path, std::size_t i) {
  if (path[i] != '{') return 0;
  std::size_t j = i + 1;
  while (j < path.size() && isNameChar(path[j]))
    ++j;
  if (j == i + 1 || j >= path.size() || path[j] != '}') return 0;
  return j - i - 1;
}

// A value for the path: escaped as a segment, and a value of dots alone with its dots escaped
// too, so that it never forms a "." or ".." segment, alone or beside dots of the path, which
// would move the request to another endpoint.
std::string escapeValue(std::string_view value) {
  if (value.find_first_not_of('.') != std::string_view::npos) return EscapePathSegment(value);
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i)
    out += "%2E";
  return out;
}

}  // namespace

std::string EscapePathSegment(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '_' || c == '.' || c == '~' || c == '$' || c == '&' || c == '+' ||
                c == ':' || c == '=' || c == '@';
    if (keep) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0xF]);
    }
  }
  return out;
}

Result<ResolvedPath> ResolvePathParams(std::string_view path,
                                       const std::optional<QueryValues>& query) {
  std::set<std::string, std::less<>> names;
  std::string filled;
  for (std::size_t i = 0; i < path.size();) {
    std::size_t n = paramAt(path, i);
    if (n == 0) {
      filled.push_back(path[i++]);
      continue;
    }
    std::string name(path.substr(i + 1, n));
    const std::vector<std::string>* values = nullptr;
    if (query) {
      if (auto it = query->find(name); it != query->end()) values = &it->second;
    }
    if (values != nullptr && !values->empty() && !(*values)[0].empty()) {
      filled += escapeValue((*values)[0]);
    } else {
      filled.append(path.substr(i, n + 2));
    }
    names.insert(std::move(name));
    i += n + 2;
  }
  if (names.empty()) return ResolvedPath{std::string(path), query};
  // A parameter left in the result (unfilled, or formed by the filling) has no value.
  for (std::size_t i = 0; i < filled.size(); ++i) {
    if (std::size_t n = paramAt(filled, i); n != 0) {
      return Failf("{} is required", filled.substr(i + 1, n));
    }
  }
  QueryValues rest;
  if (query) {
    for (const auto& [key, values] : *query) {
      if (!names.contains(key)) rest.emplace(key, values);
    }
  }
  return ResolvedPath{std::move(filled), std::move(rest)};
}

}  // namespace qor::core
