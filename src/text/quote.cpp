/*
 * Builds a quoted string one code point at a time, taking the first rule that fits: invalid byte,
 * quote or backslash, printable character, short escape, then hexadecimal of growing width.
 */
#include "text/quote.h"

#include <utf8proc.h>

#include "text/escape.h"
#include "text/utf8.h"

namespace qor::text {
namespace {

bool isPrint(char32_t cp) {
  // ASCII is settled without the library, which also keeps the blank printable although its
  // category, ZS, is refused below.
  if (cp < 0x80) return cp >= 0x20 && cp < 0x7F;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
      return false;
    default:
      return true;
  }
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp = 0;
    std::size_t len = DecodeRune(s, i, cp);
    if (len == 0) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(s[i]), 2);
      ++i;
      continue;
    }
    if (cp == '"' || cp == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(cp));
    } else if (isPrint(cp)) {
      out.append(s.substr(i, len));
    } else if (std::string_view e = ShortEscape(cp); !e.empty()) {
      out += e;
    } else if (cp < 0x20 || cp == 0x7F) {
      out += "\\x";
      AppendHex(out, cp, 2);
    } else if (cp < 0x10000) {
      out += "\\u";
      AppendHex(out, cp, 4);
    } else {
      // Eight digits are needed above U+FFFF: U+100000 becomes \U00100000, while U+2028 fits the
      // four-digit form above.
      out += "\\U";
      AppendHex(out, cp, 8);
    }
    i += len;
  }
  out.push_back('"');
  return out;
}

}  // namespace qor::text
