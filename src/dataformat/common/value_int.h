// A decoded JSON value read as a signed 64-bit integer.
#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>

namespace qor::dataformat::common {

// v as a signed 64-bit integer, or nothing when it cannot be read as one:
// - an integer: its value (nothing for an unsigned one above the signed range);
// - a double: truncated toward zero (7.9 -> 7, -7.9 -> -7); nothing for NaN and for values
//   beyond the signed 64-bit range;
// - a number kept as its literal (text::NumberLiteral): the literal read as a decimal integer,
//   when it is one that fits;
// - a string: its text without surrounding white space read as a decimal integer with an
//   optional sign ("12", " +12 ", "-0123"); nothing for anything else ("12.5", "1e3", "");
// - null, a boolean, an array or an object: nothing.
// Never fails.
std::optional<std::int64_t> Int(const boost::json::value& v);

}  // namespace qor::dataformat::common
