// The table renderer. The first byte picks the input's form: even, a table whose rows are
// separated by 0x1E and cells by 0x1F (the first row is the header; rows may be ragged, cells
// may hold line breaks); odd, a JSON value printed in the "table" output format. Every table
// drawn is a rectangle on a terminal: all its lines have the same display width and start and
// end on a border, and no control character other than the line break reaches the output.
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "output/render_table.h"
#include "output/table.h"
#include "text/json.h"
#include "text/utf8.h"
#include "text/width.h"

namespace {

// Whether s holds a C0 control other than the line break, DEL, or a C1 control (U+0080 to
// U+009F), any of which a terminal acts on instead of showing.
bool holdsControl(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < s.size()) {
      auto next = static_cast<unsigned char>(s[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

void checkTable(std::string_view table) {
  QOR_FUZZ_CHECK(!holdsControl(table));
  if (table.empty()) return;
  QOR_FUZZ_CHECK(table.ends_with("\n"));
  auto lines = qor::fuzz::Split(table.substr(0, table.size() - 1), '\n');
  QOR_FUZZ_CHECK(lines.size() >= 2);
  const std::size_t width = qor::text::DisplayWidth(lines[0]);
  for (std::string_view line : lines) {
    if (qor::text::DisplayWidth(line) != width) QOR_FUZZ_CHECK_EQ(line, lines[0]);
    QOR_FUZZ_CHECK(line.starts_with("+") || line.starts_with("|"));
    QOR_FUZZ_CHECK(line.back() == line.front());
  }
  QOR_FUZZ_CHECK(lines.front().find_first_not_of("+-") == std::string_view::npos);
  QOR_FUZZ_CHECK(lines.back().find_first_not_of("+-") == std::string_view::npos);
}

void renderRows(std::string_view in) {
  std::vector<std::vector<std::string>> rows;
  for (std::string_view row : qor::fuzz::Split(in, '\x1e')) {
    std::vector<std::string> cells;
    if (!row.empty()) {
      for (std::string_view cell : qor::fuzz::Split(row, '\x1f'))
        cells.emplace_back(cell);
    }
    rows.push_back(std::move(cells));
  }
  std::vector<std::string> header = std::move(rows.front());
  rows.erase(rows.begin());

  std::ostringstream out;
  QOR_FUZZ_CHECK(qor::output::RenderTable(out, header, rows).has_value());
  const std::string table = out.str();
  std::size_t columns = header.size();
  for (const auto& r : rows)
    columns = std::max(columns, r.size());
  QOR_FUZZ_CHECK(table.empty() == (columns == 0));
  checkTable(table);

  // Header titles: upper case without underscores, trimmed.
  for (const auto& h : header) {
    std::string title = qor::output::HeaderTitle(h);
    QOR_FUZZ_CHECK(title.find('_') == std::string::npos);
    QOR_FUZZ_CHECK(qor::text::TrimSpace(std::string_view(title)) == title);
  }

  // The same rows as records under their column names.
  std::vector<std::map<std::string, std::string>> records;
  for (const auto& r : rows) {
    std::map<std::string, std::string> record;
    for (std::size_t i = 0; i < r.size() && i < header.size(); ++i)
      record[header[i]] = r[i];
    records.push_back(std::move(record));
  }
  std::ostringstream columnsOut;
  QOR_FUZZ_CHECK(qor::output::Table(columnsOut, records, header).has_value());
  const std::string columnTable = columnsOut.str();
  if (columnTable != "(empty)\n") checkTable(columnTable);
}

void encodeValue(std::string_view in) {
  auto v = qor::text::ParseJSON(in);
  if (!v) return;
  auto table = qor::output::EncodeTable(*v);
  if (!table) {
    QOR_FUZZ_CHECK(table.error().message().starts_with("json: "));
    return;
  }
  // Objects and lists of objects are tables; other values are written as indented JSON.
  if (table->starts_with("+")) checkTable(*table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in = qor::fuzz::Text(data, size);
  if (in.empty()) return 0;
  if ((static_cast<unsigned char>(in[0]) & 1) == 0) {
    renderRows(in.substr(1));
  } else {
    encodeValue(in.substr(1));
  }
  return 0;
}
