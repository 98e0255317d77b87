// The pieces of the program's escaped text forms (Quote, EscapeControls): the short escapes of
// control characters and hexadecimal digits.
#pragma once

#include <string>
#include <string_view>

namespace qor::text {

// The backslash escape of a control character that has a short one: \a \b \t \n \v \f \r.
// Empty for every other character.
std::string_view ShortEscape(char32_t c);

// Appends the last `digits` hexadecimal digits of v to out, in lower case ("1b" for 0x1B and 2).
void AppendHex(std::string& out, char32_t v, int digits);

}  // namespace qor::text
