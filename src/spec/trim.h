// Trimming of white space around spec values.
#pragma once

#include <string>
#include <string_view>

namespace qor::spec {

// s without leading and trailing white space: ASCII blanks, tabs, line breaks, vertical tab and
// form feed, and the Unicode spaces (U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000). Invalid UTF-8 is never trimmed. The view points into s.
std::string_view TrimSpaceView(std::string_view s);

inline std::string TrimSpace(std::string_view s) {
  return std::string(TrimSpaceView(s));
}

// Trims s in place.
void TrimInPlace(std::string& s);

}  // namespace qor::spec
