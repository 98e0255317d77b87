/*
 * Decodes, encodes, checks, repairs and trims UTF-8 text. DecodeRune sets what counts as valid,
 * and the checking, repairing and trimming functions build on it; a returned length of 0 marks an
 * invalid byte, and each caller decides whether to stop there or step over it.
 */
#include "text/utf8.h"

#include <cstdint>
#include <cstring>

namespace qor::text {

std::size_t DecodeRune(std::string_view s, std::size_t i, char32_t& cp) {
  auto b = static_cast<unsigned char>(s[i]);
  std::size_t len;
  char32_t min;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    len = 2, cp = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, cp = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, cp = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this also keeps the loop below within s.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // min rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach. The
  // upper bound catches F4 90 80 80, which would be 0x110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void AppendRune(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // For example, U+20AC is split into 2, 2 and 0x2C and written as E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsValidUTF8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* end = p + s.size();
  while (p < end) {
    // Eight ASCII bytes at a time.
    if (end - p >= 8) {
      std::uint64_t word;
      // Copying avoids an unaligned read. The mask tests the top bit of each byte, so byte order
      // does not matter.
      std::memcpy(&word, p, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        p += 8;
        continue;
      }
    }
    if (*p < 0x80) {
      ++p;
      continue;
    }
    // Three-byte characters whose lead byte allows neither an overlong form nor a surrogate
    // (CJK text among them) are checked in place.
    if (*p >= 0xE1 && *p <= 0xEF && *p != 0xED && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
        (p[2] & 0xC0) == 0x80) {
      p += 3;
      continue;
    }
    char32_t cp = 0;
    std::size_t len = DecodeRune(
        s, static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(s.data())), cp);
    if (len == 0) return false;
    p += len;
  }
  return true;
}

std::string ToValidUTF8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp = 0;
    std::size_t len = DecodeRune(s, i, cp);
    if (len == 0) {
      // Each bad byte gets its own mark: a text ending in the cut-off sequence E4 B8 ends in two.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s.substr(i, len));
      i += len;
    }
  }
  return out;
}

namespace {

bool isSpace(char32_t cp) {
  switch (cp) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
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
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

}  // namespace

std::string_view TrimSpace(std::string_view s) {
  std::size_t start = 0;
  while (start < s.size()) {
    char32_t cp = 0;
    std::size_t len = DecodeRune(s, start, cp);
    if (len == 0 || !isSpace(cp)) break;
    start += len;
  }
  std::size_t end = s.size();
  while (end > start) {
    // Step back to the first byte of the last sequence (at most 4 bytes back).
    std::size_t b = end - 1;
    while (b > start && end - b < 4 && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80)
      --b;
    char32_t cp = 0;
    std::size_t len = DecodeRune(s, b, cp);
    // The sequence must reach exactly to end. Stray continuation bytes or a cut-off sequence fail
    // this test and stop the trimming, so invalid bytes are kept.
    if (len != end - b || !isSpace(cp)) break;
    end = b;
  }
  return s.substr(start, end - start);
}

std::string TrimmedCopy(std::string_view s) {
  return std::string(TrimSpace(s));
}

void TrimSpaceInPlace(std::string& s) {
  std::string_view v = TrimSpace(s);
  if (v.size() == s.size()) return;
  // v points into s, so the trimmed text is copied out before s is overwritten.
  s = std::string(v);
}

}  // namespace qor::text
