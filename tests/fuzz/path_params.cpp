// The path-parameter encoder: the first line of the input is a method path with {name}
// parameters, each further line "name<TAB>value<TAB>value...". A filled path keeps the
// template's segments (a value never adds a "/", a "?", a "#" or a "." or ".." segment), every
// escaped value unescapes to itself, and the values the path used are taken out of the query.
#include <cctype>
#include <string>

#include "check.h"
#include "client/url.h"
#include "core/path_params.h"

namespace {

// Whether key can name a parameter: one or more ASCII letters, digits or underscores.
bool isName(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

bool isDotSegment(std::string_view s) {
  return s == "." || s == "..";
}

std::string unescapePath(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto lines = qor::fuzz::Split(qor::fuzz::Text(data, size), '\n');
  std::string_view path = lines[0];
  std::optional<qor::core::QueryValues> query;
  if (lines.size() > 1) {
    query.emplace();
    for (std::size_t i = 1; i < lines.size(); ++i) {
      auto fields = qor::fuzz::Split(lines[i], '\t');
      auto& list = (*query)[std::string(fields[0])];
      for (std::size_t j = 1; j < fields.size(); ++j)
        list.emplace_back(fields[j]);
    }
  }

  if (query) {
    for (const auto& [key, list] : *query) {
      for (const std::string& v : list) {
        std::string escaped = qor::core::EscapePathSegment(v);
        QOR_FUZZ_CHECK(escaped.find_first_of("/?#{} \\") == std::string::npos);
        QOR_FUZZ_CHECK_EQ(unescapePath(escaped), v);
      }
    }
  }

  auto resolved = qor::core::ResolvePathParams(path, query);
  if (!resolved) {
    QOR_FUZZ_CHECK(resolved.error().message().ends_with(" is required"));
    return 0;
  }
  if (resolved->Path == path) {
    // Nothing filled: the query passes through, or loses only the keys the path names.
    QOR_FUZZ_CHECK(resolved->Query.has_value() || !query.has_value());
  }
  // The filled path has the template's segments, and a dot segment only where the template
  // has that very segment. Past the first "?" or "#" there are no segments: a value there may
  // read "..".
  auto want = qor::fuzz::Split(path, '/');
  auto got = qor::fuzz::Split(resolved->Path, '/');
  QOR_FUZZ_CHECK(got.size() == want.size());
  auto pathPart = [](std::string_view p) { return p.substr(0, p.find_first_of("?#")); };
  auto wantSegments = qor::fuzz::Split(pathPart(path), '/');
  auto gotSegments = qor::fuzz::Split(pathPart(resolved->Path), '/');
  QOR_FUZZ_CHECK(gotSegments.size() == wantSegments.size());
  for (std::size_t i = 0; i < gotSegments.size(); ++i) {
    if (isDotSegment(gotSegments[i])) QOR_FUZZ_CHECK_EQ(gotSegments[i], wantSegments[i]);
  }
  QOR_FUZZ_CHECK((resolved->Path.find_first_of("?#") == std::string::npos) ==
                 (path.find_first_of("?#") == std::string_view::npos));
  if (resolved->Query && query) {
    for (const auto& [key, list] : *resolved->Query) {
      auto it = query->find(key);
      QOR_FUZZ_CHECK(it != query->end() && it->second == list);
      if (isName(key)) QOR_FUZZ_CHECK(path.find("{" + key + "}") == std::string_view::npos);
    }
  }
  return 0;
}
