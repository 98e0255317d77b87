// White-space trimming as the service's texts need it (ASCII and Unicode white space).
#pragma once

#include <string_view>

namespace qor::client {

// s without leading and trailing white space: ASCII blanks, tabs, line breaks, and the Unicode
// spaces U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
// Never fails.
std::string_view TrimSpace(std::string_view s);

}  // namespace qor::client
