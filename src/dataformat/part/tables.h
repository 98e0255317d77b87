// What the spare-part views know without asking the service: the fixed fields of each record
// kind (spare parts, warehouse stock, personal holdings, personal stock-change and use records)
// and the columns each shows when none are requested. All are constant, built once and only
// read.
#pragma once

#include <span>
#include <string_view>

#include "dataformat/common/meta_set.h"

namespace qor::dataformat::part {

// The record kinds of the spare-part views.
enum class Kind {
  Sparepart,    // the catalogue (search)
  Detail,       // one spare part: the catalogue's fields, all shown by default
  Stock,        // warehouse stock rows
  Holding,      // personal holdings
  StockRecord,  // personal stock-change records
  UseRecord,    // personal use records
};

// The fields of kind, each a system field without source, setting or order; Show tells
// whether the service's own views show it (the program does not use it). Both record kinds
// share one table, as spare parts and their detail do. The set is built once.
const common::MetaSet& Fields(Kind kind);

// The columns kind shows when the user names none, in order.
std::span<const std::string_view> DefaultColumns(Kind kind);

}  // namespace qor::dataformat::part
