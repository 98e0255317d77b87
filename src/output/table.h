// Tables of values: the "table" output format and the column table of string rows.
#pragma once

#include <boost/json.hpp>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "errors/error.h"
#include "text/json_view.h"

namespace qor::output {

// Writes v to out in the "table" output format. An object becomes a KEY/VALUE table with one
// row per key in ascending byte order and the cell text (AppendCellText) of each value. An empty
// array gives "(empty)\n"; an array whose first object element has keys becomes a table with
// those keys (sorted) as header and one row per object element (other elements left out; a
// missing key reads "<nil>"); any other array and every scalar give indented JSON. The table is
// measured and then written row by row, so no more than one row's text is held at a time. Fails
// with "write output failed" when out reports an error.
Result<void> WriteTableFormat(std::ostream& out, const text::JSONView& v);

// The text WriteTableFormat writes for the compact JSON of v (integers kept exact, invalid UTF-8
// read as U+FFFD). Fails with the JSON encoder's error (NaN, infinity, nesting too deep); the
// text is then not produced.
Result<std::string> EncodeTable(const boost::json::value& v);

// Writes a column table: the header is columns, each row holds per column the row's value for
// that key ("" when missing). With no rows writes the single line "(empty)" and no header.
// Fails ("write output failed") when out reports an error.
Result<void> Table(std::ostream& out, const std::vector<std::map<std::string, std::string>>& rows,
                   const std::vector<std::string>& columns);

}  // namespace qor::output
