/*
 * Splits a plain jq path into steps and walks them through a JSON view. The parser accepts only
 * forms it fully understands and gives nothing for the rest, and the walk gives nothing where a
 * step does not fit its value. Both answers mean that another evaluator must decide, not that the
 * expression is wrong.
 */
#include "output/jq_path.h"

#include <charconv>

#include "text/json.h"
#include "text/utf8.h"

namespace qor::output {
namespace {

bool identStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool identChar(char c) {
  return identStart(c) || (c >= '0' && c <= '9');
}

// The key the JSON string literal starting at s[i] (a '"') names; i moves just past its closing
// quote. Nothing when the literal does not close or is no string.
std::optional<std::string> readKey(std::string_view s, std::size_t& i) {
  std::size_t end = std::string_view::npos;
  for (std::size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] == '\\') {
      // Steps over the escaped character, so the \" inside "a\"b" does not end the literal.
      ++j;
    } else if (s[j] == '"') {
      end = j + 1;
      break;
    }
  }
  if (end == std::string_view::npos) return std::nullopt;
  auto v = text::ParseJSON(s.substr(i, end - i));
  if (!v || !v->is_string()) return std::nullopt;
  i = end;
  return std::string(v->get_string());
}

}  // namespace

std::optional<std::vector<PathStep>> ParsePlainPath(std::string_view expr) {
  std::string_view s = text::TrimSpace(expr);
  if (s == ".") return std::vector<PathStep>{};
  if (s.empty() || s[0] != '.') return std::nullopt;
  std::vector<PathStep> path;
  std::size_t i = 0;
  while (i < s.size()) {
    // The dot is optional only before a bracket that follows another step: ".a[0]" reads "a" after
    // its dot, then "[0]" without one.
    bool dot = s[i] == '.';
    if (dot) ++i;
    if (i >= s.size()) return std::nullopt;
    char c = s[i];
    if (dot && identStart(c)) {
      std::size_t start = i;
      while (i < s.size() && identChar(s[i]))
        ++i;
      path.emplace_back(std::string(s.substr(start, i - start)));
    } else if (dot && c == '"') {
      auto key = readKey(s, i);
      if (!key) return std::nullopt;
      path.emplace_back(std::move(*key));
    } else if (c == '[' && (dot || !path.empty())) {
      // A bracket after a dot stands only first: ".a.[0]" is no path in libjq 1.6.
      if (dot && !path.empty()) return std::nullopt;
      ++i;
      if (i < s.size() && s[i] == '"') {
        auto key = readKey(s, i);
        if (!key) return std::nullopt;
        path.emplace_back(std::move(*key));
      } else {
        std::int64_t n = 0;
        auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), n);
        // Refuses brackets with no integer, such as "[]", and integers too large for 64 bits.
        if (ec != std::errc() || p == s.data() + i) return std::nullopt;
        i = static_cast<std::size_t>(p - s.data());
        path.emplace_back(n);
      }
      // from_chars stops at the first character that is no digit, so "[1.5]" and the slice "[1:2]"
      // are turned away here.
      if (i >= s.size() || s[i] != ']') return std::nullopt;
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return path;
}

std::optional<text::JSONView> FollowPath(const text::JSONView& v,
                                         const std::vector<PathStep>& path) {
  using Kind = text::JSONView::Kind;
  text::JSONView cur = v;
  std::vector<text::JSONView::Member> members;
  for (const PathStep& step : path) {
    if (cur.kind() == Kind::Null) {
      cur = text::JSONView();
      continue;
    }
    if (const auto* key = std::get_if<std::string>(&step)) {
      if (cur.kind() != Kind::Object) return std::nullopt;
      cur.Members(members);
      text::JSONView found;
      for (const auto& m : members) {
        // The loop runs on after a match so that the last duplicate wins: key "a" in {"a":1,"a":2}
        // gives 2. With no match, found stays the view of nothing.
        if (m.key == *key) found = m.value;
      }
      cur = found;
      continue;
    }
    if (cur.kind() != Kind::Array) return std::nullopt;
    std::vector<text::JSONView> elements;
    text::JSONView e;
    for (text::JSONView::Elements it(cur); it.Next(e);)
      elements.push_back(e);
    std::int64_t n = std::get<std::int64_t>(step);
    // A negative index needs the element count, which is why the whole array is collected first.
    // With three elements, -1 becomes 2, while -4 becomes -1 and yields null.
    if (n < 0) n += static_cast<std::int64_t>(elements.size());
    cur = n >= 0 && n < static_cast<std::int64_t>(elements.size())
              ? elements[static_cast<std::size_t>(n)]
              : text::JSONView();
  }
  return cur;
}

}  // namespace qor::output
