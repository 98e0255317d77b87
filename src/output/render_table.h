// The bordered text table renderer used by every table the program prints.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace qor::output {

// The header styling of a column name: underscores and camel-case boundaries become blanks and
// the words are upper-cased ("pageSize" -> "PAGE SIZE", "op_id" -> "OP ID", "HTTPMethod" ->
// "HTTP METHOD"); the result is trimmed. Never fails.
std::string HeaderTitle(std::string_view name);

// Writes a table with borders on all four sides, a line under the header and a line between
// every two rows:
//   +-----+-------+
//   | KEY | VALUE |
//   +-----+-------+
//   | a   | 1     |
//   +-----+-------+
// Header cells are styled by HeaderTitle; an empty header draws no header row. Columns are as
// wide as their widest line by display width; a cell with line breaks spans several lines, and
// the other control characters in a cell (ESC, CR, C1 controls, ...) are shown as escapes by
// text::EscapeControls, the escapes counting toward the width; missing cells are empty. Writes
// nothing when there are no columns. Fails ("write output failed") only when out reports an error
// after the table was written.
Result<void> RenderTable(std::ostream& out, const std::vector<std::string>& header,
                         const std::vector<std::vector<std::string>>& rows);

}  // namespace qor::output
