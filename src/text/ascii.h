// ASCII case and white space for words the program compares (formats, services, header names,
// hosts), and the byte-wise trims of texts, URLs and paths.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace qor::text {

// s with the ASCII letters lower-cased; other bytes (UTF-8 included) stay as they are.
std::string ToLowerASCII(std::string_view s);

// s with the ASCII letters upper-cased; other bytes (UTF-8 included) stay as they are.
std::string ToUpperASCII(std::string_view s);

// s without surrounding white space (TrimSpace), then lower-cased like ToLowerASCII.
std::string LowerTrimmed(std::string_view s);

// Whether a and b are equal once their ASCII letters are lower-cased.
bool EqualFoldASCII(std::string_view a, std::string_view b);

// Whether c is ASCII white space: blank, tab, line feed, vertical tab, form feed or carriage
// return.
constexpr bool IsASCIISpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether c is an ASCII decimal digit.
constexpr bool IsASCIIDigit(char c) {
  return c >= '0' && c <= '9';
}

// s without leading and trailing ASCII white space (IsASCIISpace); other bytes, Unicode spaces
// included, are kept. Never fails.
std::string_view TrimASCIISpace(std::string_view s);
// The result views its argument, so a temporary string would leave it dangling.
template <typename S, typename = std::enable_if_t<std::is_same_v<S, std::string>>>
std::string_view TrimASCIISpace(S&& s) = delete;

// s without trailing '/' characters ("https://h/api//" gives "https://h/api", "/" gives "").
// Never fails.
std::string_view TrimTrailingSlashes(std::string_view s);
template <typename S, typename = std::enable_if_t<std::is_same_v<S, std::string>>>
std::string_view TrimTrailingSlashes(S&& s) = delete;

}  // namespace qor::text
