// Lists of values joined into one display text.
#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>

namespace qor::dataformat::common {

// The String of each item of list in order, empty texts left out, joined by separator; "" for an
// empty list. Never fails.
std::string FormatJoin(const boost::json::array& list, std::string_view separator);

// For each item of list that is an object (other items are left out), the String of its value
// under key (null when missing); empty texts left out, the rest joined by separator. Never fails.
std::string FormatJoinMapField(const boost::json::array& list, std::string_view key,
                               std::string_view separator);

}  // namespace qor::dataformat::common
