/*
 * Builds tables whose columns are fixed in the program, and holds small readers for making their
 * cells. FixedTable copies the headers, narrows the list to its objects through ObjectItems and
 * lets the caller's row function turn each object into a row. Missing keys, null pointers and
 * values of another type give null or empty results instead of errors.
 */
#include "dataformat/common/fixed_table.h"

#include "dataformat/common/value_text.h"
#include "output/cell.h"

namespace qor::dataformat::common {

std::vector<Column> FixedColumns(std::span<const FixedColumn> columns) {
  std::vector<Column> out;
  out.reserve(columns.size());
  for (const auto& c : columns)
    out.push_back(Column{.Field = std::string(c.field), .Label = std::string(c.label)});
  return out;
}

std::vector<const boost::json::object*> ObjectItems(const boost::json::value* list) {
  std::vector<const boost::json::object*> out;
  if (list == nullptr || !list->is_array()) return out;
  for (const auto& item : list->get_array()) {
    // The address points into the list itself, so changing the list while the result is in use can
    // leave it dangling.
    if (const auto* o = item.if_object()) out.push_back(o);
  }
  return out;
}

ListView FixedTable(std::span<const FixedColumn> columns, const boost::json::value* list,
                    const std::function<boost::json::object(const boost::json::object&)>& row) {
  ListView r;
  r.Columns = FixedColumns(columns);
  for (const auto* item : ObjectItems(list))
    r.Rows.push_back(row(*item));
  return r;
}

boost::json::value Member(const boost::json::object& record, std::string_view key) {
  if (const auto* v = record.if_contains(key)) return *v;
  return nullptr;
}

std::string JoinTexts(const boost::json::object* record, std::span<const std::string_view> keys) {
  std::string out;
  if (record == nullptr) return out;
  for (auto key : keys) {
    const auto* v = record->if_contains(key);
    if (v == nullptr || !v->is_string() || v->get_string().empty()) continue;
    // The blank goes in only once out has text, so a skipped first or middle key leaves no stray
    // blank.
    if (!out.empty()) out += ' ';
    out += v->get_string();
  }
  return out;
}

std::string CellDefault(const boost::json::value& v) {
  auto text = output::CellText(v);
  if (!text) return String(v);
  return std::move(*text);
}

}  // namespace qor::dataformat::common
