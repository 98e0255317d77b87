// UTF-8 decoding shared by the text forms.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace qor::text {

// Decodes the UTF-8 sequence that starts at s[i] into cp and returns its length in bytes. Returns
// 0 (cp unspecified) when the bytes there are not a valid, shortest-form encoding of a Unicode
// scalar value; i must be below s.size().
std::size_t DecodeRune(std::string_view s, std::size_t i, char32_t& cp);

// Appends the UTF-8 encoding of cp (a Unicode scalar value) to out.
void AppendRune(std::string& out, char32_t cp);

// Whether s is valid UTF-8 throughout. Never fails.
bool IsValidUTF8(std::string_view s);

// Returns s with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
// Never fails.
std::string ToValidUTF8(std::string_view s);

// Returns s without leading and trailing Unicode white space (ASCII blanks, tabs and line
// breaks, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
// Never fails; invalid bytes are not white space.
std::string_view TrimSpace(std::string_view s);
// The result views its argument, so a temporary string would leave it dangling.
template <typename S, typename = std::enable_if_t<std::is_same_v<S, std::string>>>
std::string_view TrimSpace(S&& s) = delete;

// TrimSpace(s) as a string of its own. Never fails.
std::string TrimmedCopy(std::string_view s);

// Trims s in place (TrimSpace). Never fails.
void TrimSpaceInPlace(std::string& s);

}  // namespace qor::text
