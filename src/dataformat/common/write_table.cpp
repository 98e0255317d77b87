#include "dataformat/common/write_table.h"

#include <functional>
#include <string>
#include <vector>

#include "output/cell.h"
#include "output/csv.h"
#include "output/render_table.h"
#include "output/stream.h"
#include "output/yaml.h"

namespace qor::dataformat::common {
namespace {

// The member of a row under a column's field. A view builds its rows in column order, so the
// member at the column's position is tried first.
const RowMember* cellMember(const std::vector<RowMember>& row, std::size_t col,
                            std::string_view field) {
  if (col < row.size() && row[col].key == field) return &row[col];
  for (const auto& m : row)
    if (m.key == field) return &m;
  return nullptr;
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
qor::Result<std::string_view> cellText(const RowMember* m, const CellRules& rules,
                                       std::string& scratch) {
  if (m == nullptr) return std::string_view();
  if (m->isString) {
    if (!rules.guardText || !output::NeedsCSVGuard(m->text)) return m->text;
    scratch.clear();
    output::AppendGuardedCSVText(scratch, m->text);
    return std::string_view(scratch);
  }
  if (m->unwritable) return qor::Fail(std::string(m->text));
  boost::json::value v = m->Value();
  if (v.is_null()) return std::string_view();
  auto text = rules.valueText(v);
  if (!text) return std::unexpected(text.error());
  scratch = std::move(*text);
  return std::string_view(scratch);
}

// The header of the view: each column's Label, its Field where the Label is empty.
std::vector<std::string> headerOf(const ListView& result) {
  std::vector<std::string> header;
  header.reserve(result.Columns.size());
  for (const auto& c : result.Columns)
    header.push_back(c.Label.empty() ? c.Field : c.Label);
  return header;
}

// Calls visit with the cells of each row in turn: views of the row's strings, the rules' text of
// other values.
qor::Result<void> visitRows(const ListView& result, const CellRules& rules,
                            const output::RowViewVisitor& visit) {
  std::size_t n = result.Columns.size();
  std::vector<std::string_view> cells(n);
  std::vector<std::string> scratch(n);
  std::vector<RowMember> row;
  for (std::size_t i = 0; i < result.Rows.size(); ++i) {
    result.Rows.Members(i, row);
    for (std::size_t col = 0; col < n; ++col) {
      auto text = cellText(cellMember(row, col, result.Columns[col].Field), rules, scratch[col]);
      if (!text) return std::unexpected(text.error());
      cells[col] = *text;
    }
    if (auto r = visit(cells); !r) return r;
  }
  return {};
}

// Appends the JSON of v in style, as it stands at depth levels into a document.
qor::Result<void> appendAt(std::string& out, const boost::json::value& v, text::JSONStyle style,
                           int depth) {
  std::string piece;
  if (auto r = text::AppendJSON(piece, v, style); !r) return r;
  if (style.indent == 0) {
    out += piece;
    return {};
  }
  // A string's text holds no raw line break (it is escaped), so every one is the writer's.
  const std::string pad(static_cast<std::size_t>(style.indent * depth), ' ');
  for (char c : piece) {
    out.push_back(c);
    if (c == '\n') out += pad;
  }
  return {};
}

// Writes the view's JSON in pieces to sink: the document around the rows first, each row as it
// comes, then the rest.
qor::Result<void> streamJSON(const ListView& result, text::JSONStyle style,
                             const std::function<bool(std::string&)>& sink) {
  const bool pretty = style.indent > 0;
  const std::string nl = pretty ? "\n" : "";
  const std::string pad(static_cast<std::size_t>(pretty ? style.indent : 0), ' ');
  const std::string sep = pretty ? ": " : ":";
  std::string piece = "{" + nl + pad + "\"page\"" + sep;
  if (auto r = appendAt(piece, boost::json::value_from(result.Page), style, 1); !r) return r;
  piece += "," + nl + pad + "\"columns\"" + sep;
  boost::json::array columns;
  for (const auto& c : result.Columns)
    columns.push_back(boost::json::value_from(c));
  if (auto r = appendAt(piece, columns, style, 1); !r) return r;
  piece += "," + nl + pad + "\"rows\"" + sep + "[";
  const std::string rowPad = pad + pad;
  for (std::size_t i = 0; i < result.Rows.size(); ++i) {
    piece += (i == 0 ? "" : ",") + nl + rowPad;
    if (auto r = appendAt(piece, SortedRow(result.Rows[i]), style, 2); !r) return r;
    if (piece.size() >= (64 << 10)) {
      if (!sink(piece))
        return qor::Fail(Error::WithPayload("write output failed", output::WriteFailed{}));
      piece.clear();
    }
  }
  if (!result.Rows.empty()) piece += nl + pad;
  piece += "]";
  if (result.RawRows) {
    piece += "," + nl + pad + "\"rawRows\"" + sep;
    if (auto r = appendAt(piece, *result.RawRows, style, 1); !r) return r;
  }
  piece += nl + "}";
  if (!sink(piece))
    return qor::Fail(Error::WithPayload("write output failed", output::WriteFailed{}));
  return {};
}

}  // namespace

qor::Result<void> WriteJSON(std::ostream& out, const ListView& result, text::JSONStyle style) {
  auto written = streamJSON(result, style, [&out](std::string& piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return static_cast<bool>(out);
  });
  if (!written) return written;
  return output::WriteAll(out, "\n");
}

qor::Result<void> WriteYAML(std::ostream& out, const ListView& result) {
  constexpr text::JSONStyle kText{.indent = 0, .keepDoubles = true};
  auto textOf = [&](const boost::json::value& v) -> qor::Result<std::string> {
    return text::EncodeJSON(v, kText);
  };
  std::vector<output::YAMLMember> members;
  auto page = textOf(boost::json::value_from(result.Page));
  if (!page) return std::unexpected(page.error());
  members.push_back({"page", std::move(*page), {}});
  boost::json::array columns;
  for (const auto& c : result.Columns)
    columns.push_back(boost::json::value_from(c));
  auto columnsText = textOf(columns);
  if (!columnsText) return std::unexpected(columnsText.error());
  members.push_back({"columns", std::move(*columnsText), {}});
  std::size_t next = 0;
  members.push_back({"rows", "", [&](std::string& item) -> qor::Result<bool> {
                       if (next == result.Rows.size()) return false;
                       auto row = textOf(result.Rows[next++]);
                       if (!row) return std::unexpected(row.error());
                       item = std::move(*row);
                       return true;
                     }});
  if (result.RawRows) {
    auto raw = textOf(*result.RawRows);
    if (!raw) return std::unexpected(raw.error());
    members.push_back({"rawRows", std::move(*raw), {}});
  }
  return output::WriteYAMLMapping(out, std::move(members));
}

qor::Result<void> WriteTable(std::ostream& out, const ListView& result) {
  if (result.Columns.empty() || result.Rows.empty()) return output::WriteAll(out, "(empty)\n");
  return output::RenderTableViews(out, headerOf(result), [&](const output::RowViewVisitor& visit) {
    return visitRows(result, {.valueText = output::CellText}, visit);
  });
}

qor::Result<void> WriteCSV(std::ostream& out, const ListView& result,
                           const output::CSVStyle& style) {
  if (result.Columns.empty()) return {};
  CellRules rules{
      .valueText = [&style](const boost::json::value& v) { return output::CSVCellText(v, style); },
      .guardText = style.guardFormulas};
  return output::WriteCSV(
      out, headerOf(result),
      [&](const output::RowViewVisitor& visit) { return visitRows(result, rules, visit); }, style);
}

}  // namespace qor::dataformat::common
