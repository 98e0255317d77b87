// The text of a value inside a table cell.
#pragma once

#include <boost/json.hpp>
#include <string>

#include "errors/error.h"

namespace qor::output {

// Returns the display text of v: a string as it is; true or false; a number by
// text::FormatNumber of its double value (so the integer 1000000 reads "1e+06"); null as
// "<nil>"; an object as "map[k1:v1 k2:v2]" with keys in ascending byte order; an array as
// "[e1 e2]". Fails ("cell value nested too deeply") when v nests deeper than
// text::kMaxJSONDepth.
Result<std::string> CellText(const boost::json::value& v);

}  // namespace qor::output
