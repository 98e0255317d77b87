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

qor::Result<void> setCell(std::string& cell, const boost::json::value* v) {
  if (v == nullptr || v->is_null()) {
    cell.clear();
  } else if (const auto* s = v->if_string()) {
    cell.assign(s->data(), s->size());
  } else {
    auto text = output::CellText(*v);
    if (!text) return std::unexpected(text.error());
    cell = std::move(*text);
  }
  return {};
}

}  // namespace

qor::Result<void> WriteTable(std::ostream& out, const Result& result) {
  if (result.Columns.empty() || result.Rows.empty()) return output::WriteAll(out, "(empty)\n");
  std::vector<std::string> header;
  header.reserve(result.Columns.size());
  for (const auto& c : result.Columns)
    header.push_back(c.Label.empty() ? c.Field : c.Label);

  std::vector<std::string> cells(result.Columns.size());
  auto rows = [&](const output::RowVisitor& visit) -> qor::Result<void> {
    for (const auto& row : result.Rows) {
      for (std::size_t col = 0; col < result.Columns.size(); ++col) {
        auto set = setCell(cells[col], cellValue(row, col, result.Columns[col].Field));
        if (!set) return set;
      }
      if (auto r = visit(cells); !r) return r;
    }
    return {};
  };
  return output::RenderTable(out, header, rows, output::HeaderStyle::AsGiven);
}

}  // namespace qor::dataformat::common
