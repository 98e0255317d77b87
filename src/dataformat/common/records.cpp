/*
 * Turns the parts of a formatted view into the JSON values to print. boost::json::value_from finds
 * the tag_invoke overloads by argument-dependent lookup; those for a list and a single record
 * build on the ones for columns and paging numbers and pass each row through sortedRow. Members
 * are set in the order they are to appear, because a boost::json::object keeps insertion order.
 */
#include "dataformat/common/records.h"

#include <algorithm>

#include "text/json.h"

namespace qor::dataformat::common {
namespace {

// The members of row in ascending byte order of their keys.
std::vector<boost::json::key_value_pair*> membersByKey(boost::json::object& row) {
  // Pointers into row, good only while row neither gains nor loses members.
  std::vector<boost::json::key_value_pair*> kvs;
  kvs.reserve(row.size());
  for (auto& kv : row)
    kvs.push_back(&kv);
  // Keys of one object are unique, so no tie needs breaking. Byte order puts "id10" before "id2"
  // and "Z" before "a".
  std::sort(kvs.begin(), kvs.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
  return kvs;
}

// A nested value with its objects' keys in ascending order too; text, the usual value, as it is.
boost::json::value sortedValue(boost::json::value&& v) {
  if (v.is_object() || v.is_array()) return text::SortedKeys(v);
  return std::move(v);
}

// row written as the map it is: keys in ascending byte order, at every depth. Its values are
// moved out.
boost::json::object sortedRow(boost::json::object&& row) {
  // Same storage as row: Boost.JSON copies a value instead of moving it when the memory resources
  // differ.
  boost::json::object out(row.storage());
  out.reserve(row.size());
  for (auto* kv : membersByKey(row))
    out.emplace(kv->key(), sortedValue(std::move(kv->value())));
  // Leaves row empty instead of holding its old keys with moved-out values.
  row = boost::json::object(row.storage());
  return out;
}

boost::json::object sortedRow(const boost::json::object& row) {
  // The moving overload empties its argument, so a const row is sorted through a copy.
  boost::json::object copy(row);
  return sortedRow(std::move(copy));
}

boost::json::array columnsJSON(const std::vector<Column>& columns) {
  boost::json::array a;
  a.reserve(columns.size());
  for (const auto& c : columns)
    a.push_back(boost::json::value_from(c));
  return a;
}

}  // namespace

boost::json::object SortedRow(boost::json::object&& row) {
  return sortedRow(std::move(row));
}

boost::json::array SortedRows(const RowList& rows) {
  boost::json::array out;
  out.reserve(rows.size());
  // rows[i] makes a fresh object, a temporary, so the moving overload of sortedRow takes it
  // without a further copy.
  for (std::size_t i = 0; i < rows.size(); ++i)
    out.emplace_back(sortedRow(rows[i]));
  return out;
}

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const Column& c) {
  boost::json::object o;
  o["field"] = c.Field;
  o["label"] = c.Label;
  if (!c.FormType.empty()) o["formType"] = c.FormType;
  if (!c.Source.empty()) o["source"] = c.Source;
  out = std::move(o);
}

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const PageInfo& p) {
  boost::json::object o;
  if (p.Page != 0) o["page"] = p.Page;
  if (p.PageSize != 0) o["pageSize"] = p.PageSize;
  o["totalElements"] = p.TotalElements;
  if (p.TotalPages != 0) o["totalPages"] = p.TotalPages;
  out = std::move(o);
}

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const ListView& r) {
  boost::json::object o;
  o["page"] = boost::json::value_from(r.Page);
  o["columns"] = columnsJSON(r.Columns);
  boost::json::array rows;
  rows.reserve(r.Rows.size());
  for (const auto& row : r.Rows)
    rows.push_back(sortedRow(row));
  o["rows"] = std::move(rows);
  // Copied because r is const here; ToValue moves it.
  if (r.RawRows) o["rawRows"] = *r.RawRows;
  out = std::move(o);
}

boost::json::value ToValue(ListView&& r) {
  boost::json::object o;
  o["page"] = boost::json::value_from(r.Page);
  o["columns"] = columnsJSON(r.Columns);
  o["rows"] = SortedRows(r.Rows);
  // The documents in o no longer depend on the compact list, so it can be emptied before the raw
  // rows are placed.
  r.Rows.clear();
  if (r.RawRows) o["rawRows"] = std::move(*r.RawRows);
  return o;
}

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const DetailView& d) {
  boost::json::object o;
  o["columns"] = columnsJSON(d.Columns);
  o["row"] = sortedRow(d.Row);
  out = std::move(o);
}

}  // namespace qor::dataformat::common
