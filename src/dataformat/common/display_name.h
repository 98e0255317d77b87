// The name of a person, option or other reference the service sends as a value.
#pragma once

#include <boost/json.hpp>
#include <string>

namespace qor::dataformat::common {

// The name v stands for: "" for null; for an object the String of the first of its values under
// "displayName", "name", "label" and "text" (in this order) that is not empty, "" when none is;
// for an array the names of its elements, empty ones left out, joined by ","; for anything else
// String(v). Never fails.
std::string FormatDisplayName(const boost::json::value& v);

}  // namespace qor::dataformat::common
