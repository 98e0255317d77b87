// The name of a person, option or other reference the service sends as a value.
#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>

namespace qor::dataformat::common {

// The name v stands for: "" for null; for an object the String of the first of its values under
// "displayName", "name", "label" and "text" (in this order) that is not empty, "" when none is;
// for an array the names of its elements, empty ones left out, joined by ","; for anything else
// String(v). Never fails.
std::string FormatDisplayName(const boost::json::value& v);

// The items of a list of options or references as one text: each item's FormatDisplayName, or
// its String when that is empty; items giving "" left out, the rest joined by separator. Never
// fails.
std::string JoinDisplayNames(const boost::json::array& items, std::string_view separator);

}  // namespace qor::dataformat::common
