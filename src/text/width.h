// The width of text on a terminal, for lining up table columns.
#pragma once

#include <string_view>

namespace qor::text {

// Returns the number of terminal columns s takes: East Asian wide and full-width characters
// count 2, combining marks and control characters 0, other characters 1, and each byte that is
// not valid UTF-8 counts 1. Line breaks are not treated specially. Never fails.
std::size_t DisplayWidth(std::string_view s);

}  // namespace qor::text
