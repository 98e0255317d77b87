// Control characters in text from elsewhere (a service, a file) shown as escapes, so that
// writing the text to a terminal cannot move the cursor, retitle the window or clear the screen.
#pragma once

#include <string>
#include <string_view>

namespace qor::text {

// Whether s holds anything EscapeControls changes: a C0 control character (U+0000 to U+001F),
// DEL, a C1 control character (U+0080 to U+009F) or a byte that is not valid UTF-8.
bool HasControls(std::string_view s);

// Returns s with each control character shown as an escape: \a \b \t \n \v \f \r by their short
// forms, other C0 controls and DEL as \xNN (ESC is \x1b), C1 controls as \u00NN (CSI is
// \u009b), and each byte that is not valid UTF-8 as \xNN. Everything else, backslashes included,
// is kept as it is, so the result is one line that a terminal shows as plain text. Never fails.
std::string EscapeControls(std::string_view s);

// The same for text of several lines: the line breaks ("\n", or "\r\n", which becomes "\n")
// stay, and the control characters within each line are shown as EscapeControls shows them. Never
// fails.
std::string EscapeControlsInLines(std::string_view s);

}  // namespace qor::text
