#include "dataformat/common/write_table.h"

#include <functional>
#include <string>
#include <vector>

#include "output/cell.h"
#include "output/csv.h"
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

// How the cells of a view are written: the text of a value that is no string (output::CellText
// in a table, output::CSVCellText in CSV), and whether a string that a spreadsheet would read as
// a formula is guarded (CSV).
struct CellRules {
  std::function<qor::Result<std::string>(const boost::json::value&)> valueText;
  bool guardText = false;
};

// The text of a cell: a view of the row's string, or the text of another value (or of a guarded
// string) kept in scratch.
qor::Result<std::string_view> cellText(const boost::json::value* v, const CellRules& rules,
                                       std::string& scratch) {
  if (v == nullptr || v->is_null()) return std::string_view();
  if (const auto* s = v->if_string()) {
    std::string_view text(s->data(), s->size());
    if (!rules.guardText || !output::NeedsCSVGuard(text)) return text;
    scratch.clear();
    output::AppendGuardedCSVText(scratch, text);
    return std::string_view(scratch);
  }
  auto text = rules.valueText(*v);
  if (!text) return std::unexpected(text.error());
  scratch = std::move(*text);
  return std::string_view(scratch);
}

// The header of the view: each column's Label, its Field where the Label is empty.
std::vector<std::string> headerOf(const Result& result) {
  std::vector<std::string> header;
  header.reserve(result.Columns.size());
  for (const auto& c : result.Columns)
    header.push_back(c.Label.empty() ? c.Field : c.Label);
  return header;
}

// Calls visit with the cells of each row in turn: views of the row's strings, the rules' text of
// other values.
qor::Result<void> visitRows(const Result& result, const CellRules& rules,
                            const output::RowViewVisitor& visit) {
  std::size_t n = result.Columns.size();
  std::vector<std::string_view> cells(n);
  std::vector<std::string> scratch(n);
  for (const auto& row : result.Rows) {
    for (std::size_t col = 0; col < n; ++col) {
      auto text = cellText(cellValue(row, col, result.Columns[col].Field), rules, scratch[col]);
      if (!text) return std::unexpected(text.error());
      cells[col] = *text;
    }
    if (auto r = visit(cells); !r) return r;
  }
  return {};
}

}  // namespace

qor::Result<void> WriteTable(std::ostream& out, const Result& result) {
  if (result.Columns.empty() || result.Rows.empty()) return output::WriteAll(out, "(empty)\n");
  return output::RenderTableViews(out, headerOf(result), [&](const output::RowViewVisitor& visit) {
    return visitRows(result, {.valueText = output::CellText}, visit);
  });
}

qor::Result<void> WriteCSV(std::ostream& out, const Result& result, const output::CSVStyle& style) {
  if (result.Columns.empty()) return {};
  CellRules rules{
      .valueText = [&style](const boost::json::value& v) { return output::CSVCellText(v, style); },
      .guardText = style.guardFormulas};
  return output::WriteCSV(
      out, headerOf(result),
      [&](const output::RowViewVisitor& visit) { return visitRows(result, rules, visit); }, style);
}

}  // namespace qor::dataformat::common
