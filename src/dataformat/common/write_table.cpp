#include "dataformat/common/write_table.h"

#include <string>
#include <vector>

#include "output/cell.h"
#include "output/render_table.h"
#include "output/stream.h"

namespace qor::dataformat::common {
namespace {

// The value of a row under a column's field. A view builds its rows in column order, so the
// member at the column's position is tried first.
const boost::json::value* cellValue(const boost::json::object& row, std::size_t col,
                                    std::string_view field) {
  if (col < row.size()) {
    const auto& kv = *(row.begin() + static_cast<std::ptrdiff_t>(col));
    if (kv.key() == field) return &kv.value();
  }
  return row.if_contains(field);
}

// The text of a cell: a view of the row's string, or the cell text of another value kept in
// scratch.
qor::Result<std::string_view> cellText(const boost::json::value* v, std::string& scratch) {
  if (v == nullptr || v->is_null()) return std::string_view();
  if (const auto* s = v->if_string()) return std::string_view(s->data(), s->size());
  auto text = output::CellText(*v);
  if (!text) return std::unexpected(text.error());
  scratch = std::move(*text);
  return std::string_view(scratch);
}

}  // namespace

qor::Result<void> WriteTable(std::ostream& out, const Result& result) {
  if (result.Columns.empty() || result.Rows.empty()) return output::WriteAll(out, "(empty)\n");
  std::vector<std::string> header;
  header.reserve(result.Columns.size());
  for (const auto& c : result.Columns)
    header.push_back(c.Label.empty() ? c.Field : c.Label);

  // The cells of one row at a time: views of the row's strings, the cell text of other values.
  std::size_t n = result.Columns.size();
  std::vector<std::string_view> cells(n);
  std::vector<std::string> scratch(n);
  auto rows = [&](const output::RowViewVisitor& visit) -> qor::Result<void> {
    for (const auto& row : result.Rows) {
      for (std::size_t col = 0; col < n; ++col) {
        auto text = cellText(cellValue(row, col, result.Columns[col].Field), scratch[col]);
        if (!text) return std::unexpected(text.error());
        cells[col] = *text;
      }
      if (auto r = visit(cells); !r) return r;
    }
    return {};
  };
  return output::RenderTableViews(out, header, rows, output::HeaderStyle::AsGiven);
}

}  // namespace qor::dataformat::common
