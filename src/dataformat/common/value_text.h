// The display text of a decoded JSON value.
#pragma once

#include <boost/json.hpp>
#include <string>

namespace qor::dataformat::common {

// The display text of v:
// - null gives "";
// - a string gives its text without surrounding white space (text::TrimSpace);
// - a number kept as its literal (text::NumberLiteral) gives that literal;
// - a boolean gives "true" or "false";
// - an integer gives its decimal form;
// - a double equal to its truncation to a signed 64-bit integer gives that integer's decimal
//   form (3.0 -> "3", 1.7e12 -> "1700000000000"); any other double the shortest text that reads
//   back the same, in plain positional notation (2.5 -> "2.5", 1e20 -> "100000000000000000000",
//   1e-7 -> "0.0000001");
// - an array gives FormatJoin(v, ","): its items' texts, empty ones left out, joined by commas;
// - an object gives its compact JSON with keys in ascending byte order (text::EncodeCompact).
// Never fails: an object the encoder refuses (nested deeper than text::kMaxJSONDepth) gives
// boost::json::serialize of it.
std::string String(const boost::json::value& v);

}  // namespace qor::dataformat::common
