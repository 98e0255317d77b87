// Double-quoted text of a value for error messages: the `%q` form.
#pragma once

#include <string>
#include <string_view>

namespace qor::validate {

// Returns s in double quotes. Printable characters (letters, marks, numbers, punctuation,
// symbols and the ASCII blank) are kept; \a \b \f \n \r \t \v, backslash and the double quote
// get their short escapes; other characters become \xNN (below U+0080), \uNNNN or \UNNNNNNNN;
// each byte of invalid UTF-8 becomes \xNN. Never fails.
std::string Quote(std::string_view s);

}  // namespace qor::validate
