// The bordered text table renderer used by every table the program prints.
#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace qor::output {

// The header styling of a column name: underscores and camel-case boundaries become blanks and
// the words are upper-cased ("pageSize" -> "PAGE SIZE", "op_id" -> "OP ID", "HTTPMethod" ->
// "HTTP METHOD"); the result is trimmed. Never fails.
std::string HeaderTitle(std::string_view name);

// How RenderTable shows the header cells.
enum class HeaderStyle {
  Titled,   // restyled by HeaderTitle ("pageSize" -> "PAGE SIZE")
  AsGiven,  // as they stand (labels a view chose itself)
};

// Writes a table with borders on all four sides, a line under the header and a line between
// every two rows:
//   +-----+-------+
//   | KEY | VALUE |
//   +-----+-------+
//   | a   | 1     |
//   +-----+-------+
// Header cells are styled by HeaderTitle, or kept as they are with HeaderStyle::AsGiven (control
// characters are escaped either way); an empty header draws no header row. Columns are as
// wide as their widest line by display width; a cell with line breaks spans several lines, and
// the other control characters in a cell (ESC, CR, C1 controls, ...) are shown as escapes by
// text::EscapeControls, the escapes counting toward the width; missing cells are empty. Writes
// nothing when there are no columns. Fails ("write output failed") only when out reports an error
// after the table was written.
Result<void> RenderTable(std::ostream& out, const std::vector<std::string>& header,
                         const std::vector<std::vector<std::string>>& rows,
                         HeaderStyle style = HeaderStyle::Titled);

// Receives the cells of one table row; returns a failure to stop the rows.
using RowVisitor = std::function<Result<void>(const std::vector<std::string>& cells)>;
// Calls the visitor with the cells of every row in order and returns its first failure, or a
// failure of its own.
using TableRows = std::function<Result<void>(const RowVisitor& visit)>;

// Writes the same table with its rows taken from rows, which is called twice: once to measure
// the columns and once to write them, so that no more than one row is held at a time and the
// text goes out as it is written. Fails with the first failure of rows (nothing is written when
// it fails while the columns are measured), or with "write output failed" when out reports an
// error.
Result<void> RenderTable(std::ostream& out, const std::vector<std::string>& header,
                         const TableRows& rows, HeaderStyle style = HeaderStyle::Titled);

// Receives the cells of one table row as views; returns a failure to stop the rows.
using RowViewVisitor = std::function<Result<void>(std::span<const std::string_view> cells)>;
// Calls the visitor with the cells of every row in order and returns its first failure, or a
// failure of its own.
using TableRowViews = std::function<Result<void>(const RowViewVisitor& visit)>;

// The same table with each row's cells given as views of text kept elsewhere, valid for the
// visitor's call, so no cell's text is copied on the way. rows is called twice, as with
// RenderTable, and fails as RenderTable does.
Result<void> RenderTableViews(std::ostream& out, const std::vector<std::string>& header,
                              const TableRowViews& rows, HeaderStyle style = HeaderStyle::Titled);

}  // namespace qor::output
