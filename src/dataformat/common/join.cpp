/*
 * Joins the texts of a list's items, or of one key of its object items, putting the separator only
 * between texts that are not empty.
 */
#include "dataformat/common/join.h"

#include "dataformat/common/value_text.h"

namespace qor::dataformat::common {
std::string FormatJoin(const boost::json::array& list, std::string_view separator) {
  std::string out;
  bool first = true;
  for (const auto& item : list) {
    std::string text = String(item);
    if (text.empty()) continue;
    // Tracks written texts, not positions: "", "a", "", "b" with separator ", " give "a, b", with
    // no leading or doubled separator.
    if (!first) out.append(separator);
    first = false;
    out.append(text);
  }
  return out;
}

std::string FormatJoinMapField(const boost::json::array& list, std::string_view key,
                               std::string_view separator) {
  std::string out;
  bool first = true;
  for (const auto& item : list) {
    const auto* o = item.if_object();
    if (o == nullptr) continue;
    const auto* value = o->if_contains(key);
    if (value == nullptr) continue;
    std::string text = String(*value);
    if (text.empty()) continue;
    if (!first) out.append(separator);
    first = false;
    out.append(text);
  }
  return out;
}

}  // namespace qor::dataformat::common
