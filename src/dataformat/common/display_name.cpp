/*
 * Reduces a value to the name a reader should see, trying a fixed list of keys in objects and
 * recursing through arrays, with String as the text of plain values.
 */
#include "dataformat/common/display_name.h"

#include <string_view>

#include "dataformat/common/value_text.h"

namespace qor::dataformat::common {
namespace {

constexpr std::string_view kNameKeys[] = {"displayName", "name", "label", "text"};

}  // namespace

std::string FormatDisplayName(const boost::json::value& v) {
  if (const auto* o = v.if_object()) {
    for (auto key : kNameKeys) {
      const auto* value = o->if_contains(key);
      if (value == nullptr) continue;
      // A key that is present but empty does not end the search: {"displayName": "", "name": "Li"}
      // gives "Li".
      std::string text = String(*value);
      if (!text.empty()) return text;
    }
    return {};
  }
  if (const auto* a = v.if_array()) {
    std::string out;
    bool first = true;
    for (const auto& e : *a) {
      // The recursion flattens nested lists: [["a","b"],"c"] gives "a,b,c".
      std::string name = FormatDisplayName(e);
      if (name.empty()) continue;
      if (!first) out.push_back(',');
      first = false;
      out.append(name);
    }
    return out;
  }
  return String(v);
}

std::string JoinDisplayNames(const boost::json::array& items, std::string_view separator) {
  std::string out;
  for (const auto& item : items) {
    std::string text = FormatDisplayName(item);
    // An object with none of the name keys still shows here, as its String text.
    if (text.empty()) text = String(item);
    if (text.empty()) continue;
    if (!out.empty()) out += separator;
    out += text;
  }
  return out;
}

}  // namespace qor::dataformat::common
