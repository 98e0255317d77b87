#include "dataformat/common/plain_text.h"

#include <string_view>

#include "dataformat/common/value_text.h"
#include "text/utf8.h"

namespace qor::dataformat::common {
namespace {

// s with every occurrence of from replaced by to, left to right, without overlaps.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  std::size_t at = s.find(from);
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  std::size_t done = 0;
  for (; at != std::string::npos; at = s.find(from, done)) {
    out.append(s, done, at - done);
    out.append(to);
    done = at + from.size();
  }
  out.append(s, done);
  s = std::move(out);
}

// s without the matches of the expression <[^>]+>, found leftmost first and never
// overlapping: a '<', at least one byte that is not '>', then the first '>' after them. '<' and
// '>' never occur inside a multi-byte UTF-8 sequence, so bytes serve as well as characters.
void removeTags(std::string& s) {
  std::size_t open = s.find('<');
  if (open == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  std::size_t done = 0;
  while (open != std::string::npos) {
    std::size_t close = s.find('>', open + 1);
    // No '>' after this '<': none after any later '<' either.
    if (close == std::string::npos) break;
    if (close == open + 1) {  // "<>" is no tag; the search goes on after the '<'
      open = s.find('<', open + 1);
      continue;
    }
    out.append(s, done, open - done);
    done = close + 1;
    open = s.find('<', done);
  }
  out.append(s, done);
  s = std::move(out);
}

}  // namespace

std::string FormatPlainText(const boost::json::value& v) {
  std::string s = String(v);
  if (s.empty()) return s;
  replaceAll(s, "<br>", "\n");
  replaceAll(s, "<br/>", "\n");
  replaceAll(s, "<br />", "\n");
  removeTags(s);
  if (s.find('&') != std::string::npos) {
    replaceAll(s, "&nbsp;", " ");
    replaceAll(s, "&amp;", "&");
    replaceAll(s, "&lt;", "<");
    replaceAll(s, "&gt;", ">");
  }
  return std::string(text::TrimSpace(std::string_view(s)));
}

}  // namespace qor::dataformat::common
