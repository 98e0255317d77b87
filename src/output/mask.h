// Masking of tokens for display.
#pragma once

#include <string>
#include <string_view>

namespace qor::output {

// Returns token trimmed of white space; when the trimmed token is longer than 10 bytes, returns
// instead its first 6 bytes, "..." and its last 4 bytes. Never fails.
std::string MaskToken(std::string_view token);

}  // namespace qor::output
