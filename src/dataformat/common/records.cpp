#include "dataformat/common/records.h"

namespace qor::dataformat::common {
namespace {

boost::json::array columnsJSON(const std::vector<Column>& columns) {
  boost::json::array a;
  a.reserve(columns.size());
  for (const auto& c : columns)
    a.push_back(boost::json::value_from(c));
  return a;
}

}  // namespace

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

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const Result& r) {
  boost::json::object o;
  o["page"] = boost::json::value_from(r.Page);
  o["columns"] = columnsJSON(r.Columns);
  boost::json::array rows;
  rows.reserve(r.Rows.size());
  for (const auto& row : r.Rows)
    rows.push_back(row);
  o["rows"] = std::move(rows);
  if (r.RawRows) o["rawRows"] = *r.RawRows;
  out = std::move(o);
}

boost::json::value ToValue(Result&& r) {
  boost::json::object o;
  o["page"] = boost::json::value_from(r.Page);
  o["columns"] = columnsJSON(r.Columns);
  boost::json::array rows;
  rows.reserve(r.Rows.size());
  for (std::size_t i = 0; i < r.Rows.size(); ++i)
    rows.emplace_back(r.Rows[i]);
  r.Rows.clear();
  o["rows"] = std::move(rows);
  if (r.RawRows) o["rawRows"] = std::move(*r.RawRows);
  return o;
}

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const DetailResult& d) {
  boost::json::object o;
  o["columns"] = columnsJSON(d.Columns);
  o["row"] = d.Row;
  out = std::move(o);
}

}  // namespace qor::dataformat::common
