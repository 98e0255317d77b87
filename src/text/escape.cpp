/*
 * Supplies the building blocks of escaped text: a fixed short form for some control characters,
 * and hexadecimal digits for callers that write a numeric escape.
 */
#include "text/escape.h"

namespace qor::text {

std::string_view ShortEscape(char32_t c) {
  switch (c) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\v':
      return "\\v";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    default:
      // Empty tells the caller to choose another form.
      return {};
  }
}

void AppendHex(std::string& out, char32_t v, int digits) {
  constexpr std::string_view kHex = "0123456789abcdef";
  // Goes from the highest requested digit down: 0x1B with 2 digits shifts by 4 for "1", then by 0
  // for "b". Higher digits of v are dropped, smaller values get leading zeros.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out.push_back(kHex[(v >> shift) & 0xF]);
}

}  // namespace qor::text
