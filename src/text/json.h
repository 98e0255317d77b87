// JSON reading and writing with the program's own output rules.
//
// Values are Boost.JSON values: objects keep their insertion order, integers stay exact
// (int64/uint64), so IDs above 2^53 pass through a decode and re-encode unchanged.
#pragma once

#include <boost/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace qor::text {

// Deepest nesting accepted by ParseJSON and written by the writer.
inline constexpr std::size_t kMaxJSONDepth = 4096;

struct JSONStyle {
  // Blanks per level; 0 writes compact JSON (no blanks, no line breaks).
  int indent = 2;
  // Write <, > and & as \u003c, \u003e and \u0026.
  bool escapeHTML = false;
};

// Parses one JSON document (surrounding white space allowed). Integers that fit int64 or
// uint64 stay integers; others become doubles. Invalid UTF-8 inside strings is accepted.
// Fails with the parser's message ("syntax error", "document too deep", ...).
Result<boost::json::value> ParseJSON(std::string_view text);

// Whether ParseJSON accepts text, failing with the same message when it does not; cheaper,
// since the document is dropped as soon as it is read.
Result<void> ValidateJSON(std::string_view text);

// Writes value. Objects keep their order; strings escape ", \, control characters, U+2028 and
// U+2029 (and <>& with escapeHTML); invalid UTF-8 is written as U+FFFD. Doubles use the
// shortest text that reads back the same, with an exponent only below 1e-6 or from 1e21 up.
// Fails on NaN or infinity ("json: unsupported value: NaN") and on nesting deeper than
// kMaxJSONDepth; nothing is appended to out then.
Result<void> AppendJSON(std::string& out, const boost::json::value& value, JSONStyle style = {});
Result<std::string> EncodeJSON(const boost::json::value& value, JSONStyle style = {});

// Compact JSON with HTML escaping, the form used for request bodies and one-line records.
Result<std::string> EncodeCompact(const boost::json::value& value);

// The JSON text of a string (quoted and escaped).
std::string QuoteJSONString(std::string_view s, bool escapeHTML = false);
// The same, appended to out.
void AppendQuotedJSONString(std::string& out, std::string_view s, bool escapeHTML = false);

// Returns a copy of value whose objects, at every depth, have their keys in ascending byte
// order (the order in which string-keyed maps are written).
boost::json::value SortedKeys(const boost::json::value& value);

}  // namespace qor::text
