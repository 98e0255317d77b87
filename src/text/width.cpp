#include "text/width.h"

#include <utf8proc.h>

#include "text/utf8.h"

namespace qor::text {
namespace {

// The columns of the code point cp (a scalar value from U+0080 on). The ideographs, syllables
// and full-width forms that make up most Chinese, Japanese and Korean text are answered here
// (the tests check them against the library); the library answers the rest.
std::size_t runeWidth(char32_t cp) {
  if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xFF01 && cp <= 0xFF60)) {
    return 2;
  }
  return static_cast<std::size_t>(utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp)));
}

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Decodes the sequence at s[i] (a byte from 0x80 on) as DecodeRune does, with the three-byte
// form of Chinese text read in line.
std::size_t decode(std::string_view s, std::size_t i, char32_t& cp) {
  auto b = static_cast<unsigned char>(s[i]);
  if ((b & 0xF0) == 0xE0 && i + 2 < s.size()) {
    auto c1 = static_cast<unsigned char>(s[i + 1]);
    auto c2 = static_cast<unsigned char>(s[i + 2]);
    if (isContinuation(c1) && isContinuation(c2)) {
      cp = (static_cast<char32_t>(b & 0x0F) << 12) | (static_cast<char32_t>(c1 & 0x3F) << 6) |
           (c2 & 0x3F);
      if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) return 3;
    }
    return 0;
  }
  return DecodeRune(s, i, cp);
}

// Whether s[i] starts a sequence of U+4E00 to U+9FFF (lead byte E4 with a second byte from B8
// on, or lead bytes E5 to E9, and continuation bytes: always a valid, shortest encoding), the
// bulk of Chinese text, all of it wide.
bool isCommonIdeograph(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0xE4 || b > 0xE9 || i + 2 >= s.size()) return false;
  auto c1 = static_cast<unsigned char>(s[i + 1]);
  auto c2 = static_cast<unsigned char>(s[i + 2]);
  return isContinuation(c1) && isContinuation(c2) && (b != 0xE4 || c1 >= 0xB8);
}

}  // namespace

std::size_t DisplayWidth(std::string_view s) {
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      width += (b >= 0x20 && b != 0x7F) ? 1 : 0;
      ++i;
      continue;
    }
    if (isCommonIdeograph(s, i)) {
      width += 2;
      i += 3;
      continue;
    }
    char32_t cp = 0;
    std::size_t len = decode(s, i, cp);
    if (len == 0) {
      width += 1;
      ++i;
      continue;
    }
    width += runeWidth(cp);
    i += len;
  }
  return width;
}

std::optional<std::size_t> PlainDisplayWidth(std::string_view s) {
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) return std::nullopt;
      ++width;
      ++i;
      continue;
    }
    if (isCommonIdeograph(s, i)) {
      width += 2;
      i += 3;
      continue;
    }
    char32_t cp = 0;
    std::size_t len = decode(s, i, cp);
    if (len == 0 || cp <= 0x9F) return std::nullopt;  // not UTF-8, or a C1 control
    width += runeWidth(cp);
    i += len;
  }
  return width;
}

}  // namespace qor::text
