/*
 * Trims white space from UTF-8 text by removing one character at a time, first from the front,
 * then from the back. The back search finds where the last character starts and lets spaceAtFront
 * decode it, so both ends follow the same rules.
 */
#include "spec/trim.h"

namespace qor::spec {
namespace {

bool isUnicodeSpace(char32_t cp) {
  return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
         cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

bool isASCIISpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Length of the white-space character at the start of s, or 0.
std::size_t spaceAtFront(std::string_view s) {
  auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return isASCIISpace(b) ? 1 : 0;
  char32_t cp;
  std::size_t len;
  if ((b & 0xE0) == 0xC0) {
    len = 2, cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, cp = b & 0x0F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of s is not a space. As a full example, E3 80 80 gives 3, then
  // 0xC0, then 0x3000, which is one.
  if (s.size() < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  return isUnicodeSpace(cp) ? len : 0;
}

// Length of the white-space character at the end of s, or 0.
std::size_t spaceAtBack(std::string_view s) {
  auto b = static_cast<unsigned char>(s.back());
  if (b < 0x80) return isASCIISpace(b) ? 1 : 0;
  // Every Unicode space is two or three bytes long.
  for (std::size_t len = 2; len <= 3 && len <= s.size(); ++len) {
    std::string_view tail = s.substr(s.size() - len);
    if ((static_cast<unsigned char>(tail[0]) & 0xC0) == 0x80) continue;
    // The lengths must agree, or a stray byte would be cut off with the space before it: for 20 80
    // the front reports 1, not 2.
    return spaceAtFront(tail) == len ? len : 0;
  }
  return 0;
}

}  // namespace

std::string_view TrimSpaceView(std::string_view s) {
  while (!s.empty()) {
    std::size_t n = spaceAtFront(s);
    if (n == 0) break;
    s.remove_prefix(n);
  }
  while (!s.empty()) {
    std::size_t n = spaceAtBack(s);
    if (n == 0) break;
    s.remove_suffix(n);
  }
  return s;
}

void TrimInPlace(std::string& s) {
  std::string_view v = TrimSpaceView(s);
  if (v.size() == s.size()) return;
  // The offset is taken while v still points into s; the assignment below may invalidate the view.
  std::size_t start = static_cast<std::size_t>(v.data() - s.data());
  s = s.substr(start, v.size());
}

}  // namespace qor::spec
