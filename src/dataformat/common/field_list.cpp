/*
 * Splits comma-separated text into trimmed names, dropping the blank ones.
 */
#include "dataformat/common/field_list.h"

#include "text/utf8.h"

namespace qor::dataformat::common {

std::vector<std::string> ParseFieldList(std::string_view text) {
  std::vector<std::string> out;
  text = text::TrimSpace(text);
  if (text.empty()) return out;
  for (;;) {
    auto comma = text.find(',');
    auto piece = text::TrimSpace(text.substr(0, comma));
    if (!piece.empty()) out.emplace_back(piece);
    // Without a comma, substr took all the remaining text, so the last piece is already stored
    // when the loop ends.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace qor::dataformat::common
