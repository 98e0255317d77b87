// Fixed tables: a view whose columns are chosen once by the program rather than by the form's
// field definitions (customers, products, labels). One row per object item of a list.
#pragma once

#include <boost/json.hpp>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/records.h"

namespace qor::dataformat::common {

// A column of a fixed table: the row's key and its header.
struct FixedColumn {
  std::string_view field;
  std::string_view label;
};

// The columns of a fixed table, in order. Never fails.
std::vector<Column> FixedColumns(std::span<const FixedColumn> columns);

// The object items of list, in order: items that are not objects are skipped, and a missing
// (nullptr) or non-list value gives none. The pointers live as long as list. Never fails.
std::vector<const boost::json::object*> ObjectItems(const boost::json::value* list);

// A table of columns with one row (made by row) per object item of list (ObjectItems). No page
// numbers, no raw rows. Never fails.
ListView FixedTable(std::span<const FixedColumn> columns, const boost::json::value* list,
                    const std::function<boost::json::object(const boost::json::object&)>& row);

// record's member key as it is, null when record has none. Never fails.
boost::json::value Member(const boost::json::object& record, std::string_view key);

// The members keys of record that are non-empty texts, in the order of keys, joined with single
// blanks ("上海市 浦东新区"). Never fails.
std::string JoinTexts(const boost::json::object* record, std::span<const std::string_view> keys);

// The default display text of a value as a console table cell shows it (output::CellText: 1 ->
// "1", null -> "<nil>", 1700000000000 -> "1.7e+12"); a value nested too deeply for that gives
// String's text. Never fails.
std::string CellDefault(const boost::json::value& v);

}  // namespace qor::dataformat::common
