// ASCII case handling for words the program compares (formats, services, header names, hosts).
#pragma once

#include <string>
#include <string_view>

namespace qor::text {

// s with the ASCII letters lower-cased; other bytes (UTF-8 included) stay as they are.
std::string ToLowerASCII(std::string_view s);

// s without surrounding white space (TrimSpace), then lower-cased like ToLowerASCII.
std::string LowerTrimmed(std::string_view s);

// Whether a and b are equal once their ASCII letters are lower-cased.
bool EqualFoldASCII(std::string_view a, std::string_view b);

}  // namespace qor::text
