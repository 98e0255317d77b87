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

// How the tables written to one stream (standard output on a terminal) fit a width.
struct TableFit {
  const std::ostream* out = nullptr;  // the stream whose tables are fitted
  std::size_t width = 0;              // the columns a table may take in all
  // Called after a table that left columns out, with how many (the last ones).
  std::function<void(std::size_t dropped)> dropped;
};

// While it lives, the tables RenderTable writes to fit.out are fitted to fit.width (tables to
// other streams stay as they are): a table that is wider gets its widest columns narrowed
// first, each down to its natural width or kMinColumnWidth, whichever is less, and their
// longer lines wrapped inside the column by display width (after a blank, hyphen or slash
// where the line has one);
// when even so the columns do not fit, the last ones are left out and fit.dropped is told how
// many. At least one column is always shown. A table that fits is written unchanged.
class FitTables {
 public:
  explicit FitTables(TableFit fit);
  ~FitTables();
  FitTables(const FitTables&) = delete;
  FitTables& operator=(const FitTables&) = delete;

 private:
  TableFit fit_;
  const TableFit* previous_;
};

// Whether the tables written to out are fitted (a FitTables for out lives), so a table
// rendered beforehand may not stand for the one RenderTable would write. Never fails.
bool TablesFitted(const std::ostream& out);

// The narrowest a fitted column is made (a column narrower by nature keeps its width).
inline constexpr std::size_t kMinColumnWidth = 8;

// The column widths of a table whose natural widths are widths, fitted to width columns in all
// as FitTables fits it; the columns left out are not in the result. Never fails.
std::vector<std::size_t> FitColumnWidths(const std::vector<std::size_t>& widths, std::size_t width);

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
