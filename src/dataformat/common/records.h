// The records of a formatted view: its columns, its rows and the paging numbers of a search.
// Their JSON keys are part of the program's output: a formatted view printed as JSON or YAML is
// written with exactly these keys (boost::json::value_from gives the value to print).
#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dataformat/common/row_list.h"

namespace qor::dataformat::common {

// One column of a formatted view.
struct Column {
  std::string Field;     // "field": the key of the column's value in each row
  std::string Label;     // "label": the header shown to the user; may be empty
  std::string FormType;  // "formType", left out when empty: the form control type ("datetime")
  std::string Source;    // "source", left out when empty: where the field's metadata came from

  bool operator==(const Column&) const = default;
};

// The paging numbers of a search result.
struct PageInfo {
  std::int64_t Page = 0;           // "page", left out when 0
  std::int64_t PageSize = 0;       // "pageSize", left out when 0
  std::int64_t TotalElements = 0;  // "totalElements", always written
  std::int64_t TotalPages = 0;     // "totalPages", left out when 0

  bool operator==(const PageInfo&) const = default;
};

// A formatted list (a search result).
struct ListView {
  PageInfo Page;                // "page", always written as an object
  std::vector<Column> Columns;  // "columns"
  // "rows": each row maps a column's Field to its formatted value (in practice a string), in the
  // order the view put them (the column order); held compactly (RowList) and written as a map,
  // keys in ascending order.
  RowList Rows;
  // "rawRows", left out when absent: the unformatted rows as the service sent them.
  std::optional<boost::json::value> RawRows;

  bool operator==(const ListView&) const = default;
};

// One formatted record.
struct DetailView {
  std::vector<Column> Columns;  // "columns"
  boost::json::object Row;      // "row": a column's Field to its formatted value (written as
                                // a map, keys in ascending order)

  bool operator==(const DetailView&) const = default;
};

// The JSON values of the records, keys in the order above (boost::json::value_from finds them);
// a row is a map and is written with its keys in ascending byte order, at every depth. Never
// fail.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const Column& c);
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const PageInfo& p);
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const ListView& r);
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const DetailView& d);

// row written as the map it is: keys in ascending byte order, at every depth. Never fails.
boost::json::object SortedRow(boost::json::object&& row);

// Rows written as the maps they are (SortedRow of each), in order. Never fails.
boost::json::array SortedRows(const RowList& rows);

// The JSON value of r as value_from gives it, made by moving r's rows (and raw rows) in rather
// than copying them: the value lives in the rows' memory.
boost::json::value ToValue(ListView&& r);

}  // namespace qor::dataformat::common
