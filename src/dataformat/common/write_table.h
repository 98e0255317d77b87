// A formatted list printed as a console table or as CSV.
#pragma once

#include <ostream>

#include "dataformat/common/records.h"
#include "errors/error.h"
#include "output/csv.h"
#include "text/json.h"

namespace qor::dataformat::common {

// Writes the columns and rows of result to out as a bordered table (output::RenderTable); the
// page numbers and the raw rows are not shown. The header is each column's Label, its Field
// where the Label is empty, styled as every table's header is (output::HeaderTitle: "List
// Type" -> "LIST TYPE", "fooBar" -> "FOO BAR"; Chinese labels are unchanged). Each row gives one
// cell per column, by position, so two columns with the same label each show their own field: the
// row's value under the column's Field, "" when it is missing or null, a string as it stands, any
// other value as its table cell text (output::CellText: 1000000 -> "1e+06", objects as "map[...]").
// Writes the single line
// "(empty)" when there are no columns or no rows. Fails with the cell text's error (a value
// nested too deeply; nothing is written then) or with "write output failed" when out reports an
// error.
qor::Result<void> WriteTable(std::ostream& out, const ListView& result);

// Writes the same header and cells as CSV (output::WriteCSV): the header line, then one line per
// row (the header line alone when there are no rows; nothing when there are no columns). A
// string is written as it stands (guarded against formulas when style.guardFormulas is set:
// output::AppendGuardedCSVText) and any other value as its CSV cell text (output::CSVCellText:
// numbers exactly, lists and objects as compact JSON); style.escapeControls escapes the
// control characters of every field. Fails with the cell text's error (the
// lines before the failing row are written) or with "write output failed" when out reports an
// error.
qor::Result<void> WriteCSV(std::ostream& out, const ListView& result,
                           const output::CSVStyle& style = {});

// Writes the JSON of result (boost::json::value_from(result)) in style, followed by a line
// break, as output::StreamJSONLine writes that value, but row by row: no document of the whole
// view is made. Fails as the JSON writer does (nothing of a failing row is written) or with
// "write output failed" when out reports an error.
qor::Result<void> WriteJSON(std::ostream& out, const ListView& result, text::JSONStyle style);

// Writes result as YAML, as output::WriteYAML writes the compact JSON of
// boost::json::value_from(result), but row by row: no document or text of the whole view is
// made. Fails as the YAML writer does.
qor::Result<void> WriteYAML(std::ostream& out, const ListView& result);

}  // namespace qor::dataformat::common
