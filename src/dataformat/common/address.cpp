/*
 * Turns an address value into display text, preferring a field that holds the whole address to one
 * joined from parts. Both key tables are ordered: the first by preference, the second by position
 * in the text.
 */
#include "dataformat/common/address.h"

#include <boost/json.hpp>
#include <string_view>

#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"

namespace qor::dataformat::common {
namespace {

constexpr std::string_view kWholeKeys[] = {"fullAddress", "address", "name", "detail", "value"};
constexpr std::string_view kPartKeys[] = {"province", "city",         "district",
                                          "street",   "streetNumber", "detailAddress"};

}  // namespace

std::string FormatAddress(const boost::json::value& v) {
  if (const auto* o = v.if_object()) {
    const auto& whole = FirstNonEmpty(*o, kWholeKeys);
    if (!whole.is_null()) return String(whole);
    std::string out;
    // With only city "A" and street "B" filled, the result is "AB".
    for (auto key : kPartKeys)
      out += String(ValueAt(*o, key));
    return out;
  }
  if (const auto* s = v.if_string()) return std::string(s->data(), s->size());
  return String(v);
}

}  // namespace qor::dataformat::common
