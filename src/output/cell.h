// The text of a value inside a table cell.
#pragma once

#include <boost/json.hpp>
#include <string>

#include "errors/error.h"
#include "text/json_view.h"

namespace qor::output {

// Appends the display text of v to out: a string as it is; true or false; a number by
// text::FormatNumberLiteral of its literal, the exact value it holds (1000000 reads "1e+06",
// 9007199254740993 reads "9.007199254740993e+15"); null as "<nil>"; an object as "map[k1:v1 k2:v2]"
// with keys in ascending byte order; an array as "[e1 e2]". Fails ("cell value nested too deeply")
// when v nests deeper than text::kMaxJSONDepth.
Result<void> AppendCellText(std::string& out, const text::JSONView& v);

// The display text of v, as AppendCellText gives it for the compact JSON of v (so invalid UTF-8
// in strings reads U+FFFD). Fails ("cell value nested too deeply") when v nests deeper than
// text::kMaxJSONDepth, or with the JSON encoder's error on NaN or infinity.
Result<std::string> CellText(const boost::json::value& v);

}  // namespace qor::output
