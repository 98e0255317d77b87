#include "client/trim.h"

namespace qor::client {
namespace {

bool isSpace(char32_t c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Length of the white-space character starting at s[0], or 0.
std::size_t spaceAtFront(std::string_view s) {
  auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return isSpace(b) ? 1 : 0;
  std::size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
  if (len == 0 || s.size() < len) return 0;
  char32_t cp = len == 2 ? (b & 0x1F) : (b & 0x0F);
  for (std::size_t i = 1; i < len; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  return isSpace(cp) ? len : 0;
}

// Length of the white-space character ending at s.back(), or 0.
std::size_t spaceAtBack(std::string_view s) {
  for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
    auto b = static_cast<unsigned char>(s[s.size() - len]);
    if (len == 1 && b < 0x80) return isSpace(b) ? 1 : 0;
    if ((b & 0xC0) != 0x80) {
      std::string_view tail = s.substr(s.size() - len);
      return spaceAtFront(tail) == len ? len : 0;
    }
  }
  return 0;
}

}  // namespace

std::string_view TrimSpace(std::string_view s) {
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

}  // namespace qor::client
