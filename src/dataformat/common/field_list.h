// The field names a user asks a formatted view for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qor::dataformat::common {

// The names in text, a comma-separated list: the text and each piece trimmed (text::TrimSpace),
// empty pieces dropped; order and repeated names stay (the column choice drops repeats). A blank
// text gives none. Never fails.
std::vector<std::string> ParseFieldList(std::string_view text);

}  // namespace qor::dataformat::common
