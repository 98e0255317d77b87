// Cutting long text down to a length that fits in a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace qor::text {

// The mark Shorten puts where it cut the text.
inline constexpr std::string_view kShortenedMark = "...";

// Returns s when it holds at most maxChars characters, otherwise its first maxChars characters
// followed by kShortenedMark. A character is one UTF-8 sequence, or one byte that is not valid
// UTF-8, so the cut never falls inside a sequence. Never fails.
std::string Shorten(std::string_view s, std::size_t maxChars);

}  // namespace qor::text
