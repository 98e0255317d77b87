// The "csv" output format: RFC 4180 text (fields separated by commas, CRLF line ends, a field
// quoted when it holds a comma, a double quote, CR or LF, with its double quotes doubled), in
// UTF-8, one header line and one line per row.
#pragma once

#include <boost/json/value.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "output/render_table.h"
#include "text/json_view.h"

namespace qor::output {

// The byte order mark that --bom puts before CSV text, for spreadsheet programs that read
// UTF-8 only when it is marked so.
inline constexpr std::string_view kUTF8BOM = "\xEF\xBB\xBF";

// Appends the CSV cell text of v to out, the form in which a spreadsheet or a script reads the
// value back: a string as its text (escapes resolved, invalid UTF-8 as U+FFFD); a number as its
// literal exactly as it stands in the JSON text (9007199254740999, 1704067200989, 12.50); true or
// false; null as an empty field; a list or an object as its compact JSON (the text without
// white space between tokens, invalid UTF-8 as U+FFFD). Never fails.
void AppendCSVCellText(std::string& out, const text::JSONView& v);

// The CSV cell text of v as AppendCSVCellText gives it for the compact JSON of v. Fails with the
// JSON encoder's error (NaN, infinity, nesting deeper than text::kMaxJSONDepth).
Result<std::string> CSVCellText(const boost::json::value& v);

// Appends field to out as one CSV field: quoted, with each double quote doubled, when it holds
// a comma, a double quote, CR or LF; as it is otherwise. Never fails.
void AppendCSVField(std::string& out, std::string_view field);

// Writes header as the first line and then every row rows gives, one line each; rows is called
// once and the text goes out as it is made, so no more than one row is held at a time. A row
// with fewer cells than the header is padded with empty fields. Fails with the first failure of
// rows (the lines before it are written) or with "write output failed" when out reports an
// error.
Result<void> WriteCSV(std::ostream& out, const std::vector<std::string>& header,
                      const TableRowViews& rows);

// Writes v in the "csv" output format. A list of objects gives a header of the union of their
// keys in the order they first appear and one line per object, a key the object lacks giving an
// empty field and every value its CSV cell text (AppendCSVCellText); an empty list writes
// nothing. The list is read twice (once for the keys, once for the lines), so no more than one
// line is held at a time. Any other value fails with "-o csv needs a list of objects or a
// formatted view, and this output is <what it is>", writing nothing.
Result<void> WriteCSVFormat(std::ostream& out, const text::JSONView& v);

}  // namespace qor::output
