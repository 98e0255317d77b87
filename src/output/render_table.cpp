#include "output/render_table.h"

#include <algorithm>
#include <deque>

#include <utf8proc.h>

#include "output/stream.h"
#include "text/controls.h"
#include "text/utf8.h"
#include "text/width.h"

namespace qor::output {
namespace {

using Lines = std::vector<std::string_view>;

// Splits a cell at line breaks ("\n" or "\r\n") and shows the control characters left in each
// line as escapes, so a cell cannot steer the terminal and is measured as it is shown. Escaped
// lines are kept in store (whose elements never move); the others view the cell.
Lines splitLines(std::string_view cell, std::deque<std::string>& store) {
  Lines lines;
  while (true) {
    auto nl = cell.find('\n');
    std::string_view line = cell.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (text::HasControls(line)) line = store.emplace_back(text::EscapeControls(line));
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    cell.remove_prefix(nl + 1);
  }
  return lines;
}

void appendBorder(StreamWriter& out, const std::vector<std::size_t>& widths) {
  out.push_back('+');
  for (std::size_t w : widths) {
    out.append(w + 2, '-');
    out.push_back('+');
  }
  out.push_back('\n');
}

void appendRow(StreamWriter& out, const std::vector<Lines>& cells,
               const std::vector<std::size_t>& widths) {
  std::size_t height = 1;
  for (const auto& c : cells)
    height = std::max(height, c.size());
  for (std::size_t line = 0; line < height; ++line) {
    out.push_back('|');
    for (std::size_t col = 0; col < widths.size(); ++col) {
      std::string_view text;
      if (col < cells.size() && line < cells[col].size()) text = cells[col][line];
      out.push_back(' ');
      out.append(text);
      out.append(widths[col] - text::DisplayWidth(text) + 1, ' ');
      out.push_back('|');
    }
    out.push_back('\n');
  }
}

bool isUpper(char32_t cp) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_LU;
}
bool isLowerOrDigit(char32_t cp) {
  auto c = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
  return c == UTF8PROC_CATEGORY_LL || c == UTF8PROC_CATEGORY_ND;
}

}  // namespace

std::string HeaderTitle(std::string_view name) {
  // Decode to code points; invalid bytes become U+FFFD.
  std::vector<char32_t> cps;
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    std::size_t len = text::DecodeRune(name, i, cp);
    if (len == 0) {
      cp = 0xFFFD;
      len = 1;
    }
    cps.push_back(cp);
    i += len;
  }
  std::string out;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    char32_t cp = cps[i];
    if (cp == '_') {
      out.push_back(' ');
      continue;
    }
    if (i > 0 && isUpper(cp)) {
      bool afterLower = isLowerOrDigit(cps[i - 1]);
      bool acronymEnd = isUpper(cps[i - 1]) && i + 1 < cps.size() && isLowerOrDigit(cps[i + 1]) &&
                        !(cps[i + 1] >= '0' && cps[i + 1] <= '9');
      if (afterLower || acronymEnd) out.push_back(' ');
    }
    text::AppendRune(out,
                     static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(cp))));
  }
  return std::string(text::TrimSpace(out));
}

Result<void> RenderTable(std::ostream& out, const std::vector<std::string>& header,
                         const std::vector<std::vector<std::string>>& rows, HeaderStyle style) {
  return RenderTable(
      out, header,
      [&rows](const RowVisitor& visit) -> Result<void> {
        for (const auto& row : rows)
          if (auto r = visit(row); !r) return r;
        return {};
      },
      style);
}

Result<void> RenderTable(std::ostream& out, const std::vector<std::string>& header,
                         const TableRows& rows, HeaderStyle style) {
  std::vector<std::string> titles;
  titles.reserve(header.size());
  for (const auto& h : header)
    titles.push_back(style == HeaderStyle::Titled ? HeaderTitle(h) : h);
  std::deque<std::string> escaped;
  std::vector<Lines> headerCells;
  for (const auto& t : titles)
    headerCells.push_back(splitLines(t, escaped));

  // First pass: the width of every column.
  std::vector<std::size_t> widths(header.size(), 0);
  auto measure = [&](const std::vector<Lines>& cells) {
    if (widths.size() < cells.size()) widths.resize(cells.size(), 0);
    for (std::size_t col = 0; col < cells.size(); ++col) {
      for (auto line : cells[col])
        widths[col] = std::max(widths[col], text::DisplayWidth(line));
    }
  };
  measure(headerCells);
  std::vector<Lines> cells;
  std::deque<std::string> rowEscaped;  // the escaped lines of the current row
  auto split = [&cells, &rowEscaped](const std::vector<std::string>& row) {
    cells.clear();
    rowEscaped.clear();
    for (const auto& cell : row)
      cells.push_back(splitLines(cell, rowEscaped));
  };
  auto measured = rows([&](const std::vector<std::string>& row) -> Result<void> {
    split(row);
    measure(cells);
    return {};
  });
  if (!measured) return measured;
  if (widths.empty()) return {};

  // Second pass: the table, row by row.
  StreamWriter w(out);
  appendBorder(w, widths);
  if (!header.empty()) {
    appendRow(w, headerCells, widths);
    appendBorder(w, widths);
  }
  auto written = rows([&](const std::vector<std::string>& row) -> Result<void> {
    split(row);
    appendRow(w, cells, widths);
    appendBorder(w, widths);
    return {};
  });
  if (!written) return written;
  return w.Finish();
}

}  // namespace qor::output
