#include "output/table.h"

#include <algorithm>
#include <sstream>

#include "output/cell.h"
#include "output/render_table.h"
#include "output/stream.h"
#include "text/json.h"

namespace qor::output {
namespace {

constexpr std::string_view kEmpty = "(empty)\n";

Result<std::string> indentedJSON(const boost::json::value& v) {
  auto s = text::EncodeJSON(v);
  if (!s) return s;
  s->push_back('\n');
  return s;
}

std::vector<std::string> sortedKeys(const boost::json::object& o) {
  std::vector<std::string> keys;
  keys.reserve(o.size());
  for (const auto& kv : o)
    keys.emplace_back(kv.key());
  std::sort(keys.begin(), keys.end());
  return keys;
}

Result<std::string> render(const std::vector<std::string>& header,
                           const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream out;
  if (auto r = RenderTable(out, header, rows); !r) return std::unexpected(r.error());
  return std::move(out).str();
}

Result<std::string> objectTable(const boost::json::object& o) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(o.size());
  for (const auto& key : sortedKeys(o)) {
    auto cell = CellText(o.at(key));
    if (!cell) return std::unexpected(cell.error());
    rows.push_back({key, std::move(*cell)});
  }
  return render({"KEY", "VALUE"}, rows);
}

Result<std::string> listTable(const boost::json::value& v) {
  const auto& a = v.get_array();
  if (a.empty()) return std::string(kEmpty);
  auto first = std::find_if(a.begin(), a.end(), [](const auto& e) { return e.is_object(); });
  std::vector<std::string> header;
  if (first != a.end()) header = sortedKeys(first->get_object());
  if (header.empty()) return indentedJSON(v);
  std::vector<std::vector<std::string>> rows;
  for (const auto& e : a) {
    if (!e.is_object()) continue;
    const auto& o = e.get_object();
    std::vector<std::string> row;
    row.reserve(header.size());
    for (const auto& key : header) {
      const boost::json::value* cellValue = o.if_contains(key);
      if (cellValue == nullptr) {
        row.emplace_back("<nil>");
        continue;
      }
      auto cell = CellText(*cellValue);
      if (!cell) return std::unexpected(cell.error());
      row.push_back(std::move(*cell));
    }
    rows.push_back(std::move(row));
  }
  return render(header, rows);
}

}  // namespace

Result<std::string> EncodeTable(const boost::json::value& v) {
  // The same pass through JSON as every other format: unencodable values fail here and invalid
  // UTF-8 becomes U+FFFD.
  auto compact = text::EncodeCompact(v);
  if (!compact) return std::unexpected(compact.error());
  auto generic = text::ParseJSON(*compact);
  if (!generic) return std::unexpected(generic.error());
  if (generic->is_object()) return objectTable(generic->get_object());
  if (generic->is_array()) return listTable(*generic);
  return indentedJSON(*generic);
}

Result<void> Table(std::ostream& out, const std::vector<std::map<std::string, std::string>>& rows,
                   const std::vector<std::string>& columns) {
  if (rows.empty()) return WriteAll(out, kEmpty);
  std::vector<std::vector<std::string>> cells;
  cells.reserve(rows.size());
  for (const auto& row : rows) {
    std::vector<std::string> line;
    line.reserve(columns.size());
    for (const auto& column : columns) {
      auto it = row.find(column);
      line.push_back(it == row.end() ? std::string() : it->second);
    }
    cells.push_back(std::move(line));
  }
  return RenderTable(out, columns, cells);
}

}  // namespace qor::output
