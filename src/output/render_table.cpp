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

// One line of a cell as it is shown, and the columns it takes.
struct Line {
  std::string_view text;
  std::size_t width = 0;
};

// The cells of one table row split into lines and measured, in flat lists that keep their room
// from one row to the next: each cell is a run of lines. The views point into the cells' text or
// into escaped, which holds the lines that show control characters as escapes (its elements
// never move).
class MeasuredRow {
 public:
  // Replaces the row: each cell is split at line breaks ("\n" or "\r\n"), and the control
  // characters left in a line are shown as escapes, so a cell cannot steer the terminal and is
  // measured as it is shown.
  void Set(std::span<const std::string_view> cells) {
    lines_.clear();
    cellEnds_.clear();
    escaped_.clear();
    for (auto cell : cells) {
      // Most cells are one line of plain text: measured in one pass.
      if (auto width = text::PlainDisplayWidth(cell)) {
        lines_.push_back({cell, *width});
        cellEnds_.push_back(lines_.size());
        continue;
      }
      while (true) {
        auto nl = cell.find('\n');
        std::string_view line = cell.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (auto width = text::PlainDisplayWidth(line)) {
          lines_.push_back({line, *width});
        } else {
          std::string_view shown = escaped_.emplace_back(text::EscapeControls(line));
          lines_.push_back({shown, text::DisplayWidth(shown)});
        }
        if (nl == std::string_view::npos) break;
        cell.remove_prefix(nl + 1);
      }
      cellEnds_.push_back(lines_.size());
    }
  }

  std::size_t Cells() const { return cellEnds_.size(); }
  std::span<const Line> Cell(std::size_t col) const {
    std::size_t begin = col == 0 ? 0 : cellEnds_[col - 1];
    return {lines_.data() + begin, cellEnds_[col] - begin};
  }

  // Breaks every line wider than its column's width into lines that fit (after the last blank,
  // hyphen or slash that leaves a piece within the width, else between characters; the blanks
  // at a break are not shown); cells past widths are
  // left as they are (they are not drawn).
  void Wrap(const std::vector<std::size_t>& widths) {
    wrapped_.clear();
    wrappedEnds_.clear();
    for (std::size_t col = 0; col < Cells(); ++col) {
      for (const auto& line : Cell(col)) {
        if (col >= widths.size() || line.width <= widths[col]) {
          wrapped_.push_back(line);
        } else {
          wrapLine(line, widths[col], wrapped_);
        }
      }
      wrappedEnds_.push_back(wrapped_.size());
    }
    lines_.swap(wrapped_);
    cellEnds_.swap(wrappedEnds_);
  }

  // Widens widths to the widest line of each column.
  void Measure(std::vector<std::size_t>& widths) const {
    if (widths.size() < Cells()) widths.resize(Cells(), 0);
    for (std::size_t col = 0; col < Cells(); ++col) {
      for (const auto& line : Cell(col))
        widths[col] = std::max(widths[col], line.width);
    }
  }

 private:
  static void wrapLine(Line line, std::size_t width, std::vector<Line>& out) {
    std::string_view s = line.text;
    std::size_t start = 0;
    std::size_t pieceWidth = 0;
    std::size_t blankEnd = 0;  // the end of the piece's last break point, 0 when it has none
    std::size_t blankWidth = 0;
    auto emit = [&](std::size_t end, std::size_t w) {
      std::string_view piece = s.substr(start, end - start);
      while (!piece.empty() && piece.back() == ' ') {
        piece.remove_suffix(1);
        --w;
      }
      out.push_back({piece, w});
    };
    for (std::size_t i = 0; i < s.size();) {
      char32_t cp = 0;
      std::size_t len = text::DecodeRune(s, i, cp);
      if (len == 0) len = 1;
      const std::size_t cpWidth = text::DisplayWidth(s.substr(i, len));
      while (pieceWidth > 0 && pieceWidth + cpWidth > width) {
        if (blankEnd > start) {
          emit(blankEnd, blankWidth);
          start = blankEnd;
          pieceWidth -= blankWidth;
        } else {
          emit(i, pieceWidth);
          start = i;
          pieceWidth = 0;
        }
        blankEnd = 0;
      }
      pieceWidth += cpWidth;
      i += len;
      // A line may break after a blank, and after a hyphen or a slash within a word.
      if (cp == ' ' || cp == '-' || cp == '/') {
        blankEnd = i;
        blankWidth = pieceWidth;
      }
    }
    if (start < s.size()) emit(s.size(), pieceWidth);
  }

  std::vector<Line> lines_;
  std::vector<std::size_t> cellEnds_;  // per cell: the end of its lines
  std::deque<std::string> escaped_;
  std::vector<Line> wrapped_;  // room for Wrap
  std::vector<std::size_t> wrappedEnds_;
};

thread_local const TableFit* activeFit = nullptr;

const TableFit* fitFor(const std::ostream& out) {
  if (activeFit == nullptr || activeFit->out != &out || activeFit->width == 0) return nullptr;
  return activeFit;
}

// The line above, below and between the rows.
std::string borderLine(const std::vector<std::size_t>& widths) {
  std::string line = "+";
  for (std::size_t w : widths) {
    line.append(w + 2, '-');
    line.push_back('+');
  }
  line.push_back('\n');
  return line;
}

void appendRow(StreamWriter& out, const MeasuredRow& row, const std::vector<std::size_t>& widths) {
  std::size_t cells = std::min(row.Cells(), widths.size());
  std::size_t height = 1;
  for (std::size_t col = 0; col < cells; ++col)
    height = std::max(height, row.Cell(col).size());
  for (std::size_t line = 0; line < height; ++line) {
    out.push_back('|');
    for (std::size_t col = 0; col < widths.size(); ++col) {
      Line text;
      if (col < cells) {
        auto lines = row.Cell(col);
        if (line < lines.size()) text = lines[line];
      }
      out.push_back(' ');
      out.append(text.text);
      out.append(widths[col] - text.width + 1, ' ');
      out.push_back('|');
    }
    out.push_back('\n');
  }
}

// The header's cells as titles, split and measured as one row.
void measureHeader(const std::vector<std::string>& header, HeaderStyle style,
                   std::vector<std::string>& titles, MeasuredRow& measured) {
  titles.reserve(header.size());
  for (const auto& h : header)
    titles.push_back(style == HeaderStyle::Titled ? HeaderTitle(h) : h);
  std::vector<std::string_view> views(titles.begin(), titles.end());
  measured.Set(views);
}

bool isUpper(char32_t cp) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_LU;
}
bool isLowerOrDigit(char32_t cp) {
  auto c = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
  return c == UTF8PROC_CATEGORY_LL || c == UTF8PROC_CATEGORY_ND;
}

}  // namespace

FitTables::FitTables(TableFit fit) : fit_(std::move(fit)), previous_(activeFit) {
  activeFit = &fit_;
}

FitTables::~FitTables() {
  activeFit = previous_;
}

bool TablesFitted(const std::ostream& out) {
  return fitFor(out) != nullptr;
}

std::vector<std::size_t> FitColumnWidths(const std::vector<std::size_t>& widths,
                                         std::size_t width) {
  // Each column takes its text, a blank on either side and a border after it; the table one
  // border more.
  auto tableWidth = [](const std::vector<std::size_t>& w) {
    std::size_t sum = 1;
    for (std::size_t c : w)
      sum += c + 3;
    return sum;
  };
  if (widths.empty() || tableWidth(widths) <= width) return widths;
  std::vector<std::size_t> mins;
  for (std::size_t w : widths)
    mins.push_back(std::min(w, kMinColumnWidth));
  // The columns that fit at their narrowest, from the first; at least one.
  std::size_t keep = 0;
  for (std::size_t used = 1; keep < widths.size() && used + mins[keep] + 3 <= width; ++keep)
    used += mins[keep] + 3;
  if (keep == 0) {
    std::size_t room = width > 4 ? width - 4 : 1;
    return {std::min(widths[0], room)};
  }
  std::vector<std::size_t> fitted(widths.begin(), widths.begin() + keep);
  mins.resize(keep);
  if (tableWidth(fitted) <= width) return fitted;
  const std::size_t room = width - 1 - 3 * keep;
  // The widest columns are narrowed first: every column is cut to a common level (never below
  // its minimum), the highest level at which the text fits the room.
  auto sumAt = [&](std::size_t level) {
    std::size_t sum = 0;
    for (std::size_t c = 0; c < keep; ++c)
      sum += std::min(fitted[c], std::max(mins[c], level));
    return sum;
  };
  std::size_t lo = 0;
  std::size_t hi = *std::max_element(fitted.begin(), fitted.end());
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo + 1) / 2;
    if (sumAt(mid) <= room) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  std::size_t left = room - sumAt(lo);
  for (std::size_t c = 0; c < keep; ++c) {
    std::size_t cut = std::min(fitted[c], std::max(mins[c], lo));
    // What the level leaves over goes, a column each, to the first columns it cut.
    if (left > 0 && cut < fitted[c]) {
      ++cut;
      --left;
    }
    fitted[c] = cut;
  }
  return fitted;
}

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
  std::vector<std::string_view> views;
  return RenderTableViews(
      out, header,
      [&](const RowViewVisitor& visit) -> Result<void> {
        return rows([&](const std::vector<std::string>& row) -> Result<void> {
          views.assign(row.begin(), row.end());
          return visit(views);
        });
      },
      style);
}

Result<void> RenderTableViews(std::ostream& out, const std::vector<std::string>& header,
                              const TableRowViews& rows, HeaderStyle style) {
  std::vector<std::string> titles;
  MeasuredRow headerRow;
  measureHeader(header, style, titles, headerRow);

  // First pass: the width of every column. One row is held at a time: a table costs no memory
  // for its size.
  std::vector<std::size_t> widths(header.size(), 0);
  headerRow.Measure(widths);
  MeasuredRow current;
  auto measured = rows([&](std::span<const std::string_view> row) -> Result<void> {
    current.Set(row);
    current.Measure(widths);
    return {};
  });
  if (!measured) return measured;
  if (widths.empty()) return {};

  // On a terminal the table is fitted to its width.
  const TableFit* fit = fitFor(out);
  std::size_t dropped = 0;
  if (fit != nullptr) {
    std::vector<std::size_t> fitted = FitColumnWidths(widths, fit->width);
    if (fitted == widths) {
      fit = nullptr;
    } else {
      dropped = widths.size() - fitted.size();
      widths = std::move(fitted);
      headerRow.Wrap(widths);
    }
  }

  // Second pass: the table, row by row.
  StreamWriter w(out);
  const std::string border = borderLine(widths);
  w.append(border);
  if (!header.empty()) {
    appendRow(w, headerRow, widths);
    w.append(border);
  }
  auto written = rows([&](std::span<const std::string_view> row) -> Result<void> {
    current.Set(row);
    if (fit != nullptr) current.Wrap(widths);
    appendRow(w, current, widths);
    w.append(border);
    return {};
  });
  if (!written) return written;
  auto finished = w.Finish();
  if (finished && dropped > 0 && fit->dropped) fit->dropped(dropped);
  return finished;
}

}  // namespace qor::output
