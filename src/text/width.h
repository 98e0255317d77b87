// The width of text on a terminal, for lining up table columns.
#pragma once

#include <optional>
#include <string_view>

namespace qor::text {

// Returns the number of terminal columns s takes: East Asian wide and full-width characters
// count 2, combining marks and control characters 0, other characters 1, and each byte that is
// not valid UTF-8 counts 1. Line breaks are not treated specially. Never fails.
std::size_t DisplayWidth(std::string_view s);

// DisplayWidth(s) when s holds nothing EscapeControls would change (no control character, no
// byte that is not valid UTF-8); nothing otherwise. One pass over s. Never fails.
std::optional<std::size_t> PlainDisplayWidth(std::string_view s);

}  // namespace qor::text
