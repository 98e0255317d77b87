// Double quoting with escapes, the form in which user input appears inside messages.
#pragma once

#include <string>
#include <string_view>

namespace qor::text {

// Returns s in double quotes. Printable Unicode (letters, marks, numbers, punctuation, symbols
// and the ASCII blank) is kept as it is; `"` and `\` get a backslash; \a \b \f \n \r \t \v use
// their short escapes; other control bytes and DEL become \xNN, other non-printable code points
// \uNNNN or \UNNNNNNNN, and every byte that is not valid UTF-8 becomes \xNN. Never fails.
std::string Quote(std::string_view s);

}  // namespace qor::text
