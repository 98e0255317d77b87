/*
 * Finds and escapes control characters and invalid UTF-8, walking the text one sequence at a time.
 * plainLength decides what may stay for both the check and the escaping, so the two agree. The
 * line-wise form splits at line feeds first and escapes each line by itself.
 */
#include "text/controls.h"

#include "text/escape.h"
#include "text/utf8.h"

namespace qor::text {
namespace {

bool isC0OrDel(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}

// The length of the sequence at s[i] that needs no escape, or 0 when it needs one.
std::size_t plainLength(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return isC0OrDel(b) ? 0 : 1;
  char32_t cp = 0;
  std::size_t len = DecodeRune(s, i, cp);
  // A sequence that decodes can still be a control: the bytes C2 9B give U+009B, so they return 0
  // like a byte that does not decode.
  if (len == 0 || cp <= 0x9F) return 0;
  return len;
}

void appendEscape(std::string& out, char32_t v, bool unicode) {
  out += unicode ? "\\u00" : "\\x";
  AppendHex(out, v, 2);
}

}  // namespace

bool HasControls(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = plainLength(s, i);
    if (len == 0) return true;
    i += len;
  }
  return false;
}

std::string EscapeControls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // Copy the run that needs no escape in one piece.
    std::size_t start = i;
    for (std::size_t len; i < s.size() && (len = plainLength(s, i)) != 0;)
      i += len;
    out.append(s.substr(start, i - start));
    if (i == s.size()) break;

    auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x80) {
      char32_t cp = 0;
      std::size_t len = DecodeRune(s, i, cp);
      if (len == 0) {
        appendEscape(out, b, false);  // not UTF-8
        ++i;
      } else {
        appendEscape(out, cp, true);  // C1 control
        i += len;
      }
      continue;
    }
    if (std::string_view e = ShortEscape(b); !e.empty()) {
      out += e;
    } else {
      appendEscape(out, b, false);
    }
    ++i;
  }
  return out;
}

std::string EscapeControlsInLines(std::string_view s) {
  if (!HasControls(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  while (true) {
    auto nl = s.find('\n');
    std::string_view line = s.substr(0, nl);
    // One carriage return at most goes with the line feed: "a\r\r\n" keeps its first one, shown as
    // an escape.
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    out += EscapeControls(line);
    // Must come before remove_prefix: npos + 1 wraps to 0, so nothing would be removed and the
    // loop would never end.
    if (nl == std::string_view::npos) break;
    out.push_back('\n');
    s.remove_prefix(nl + 1);
  }
  return out;
}

}  // namespace qor::text
