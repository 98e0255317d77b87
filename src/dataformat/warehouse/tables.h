// What the cloud-warehouse views know without asking the service: the fixed columns of
// materials, BOMs and replacements and the columns a search shows when none are requested. All
// are constant, built once and only read.
#pragma once

#include <span>
#include <string_view>

#include "dataformat/common/meta_set.h"

namespace qor::dataformat::warehouse {

enum class Kind { Material, Bom, Replacement };

// The columns of kind, each a system field with its label and form type, no source, setting or
// order. The set is built once.
const common::MetaSet& Columns(Kind kind);

// Every field of kind's table, in table order: the columns of a detail by default.
std::span<const std::string_view> TableOrder(Kind kind);

// The columns a search of kind shows when the user names none, in order.
std::span<const std::string_view> DefaultColumns(Kind kind);

}  // namespace qor::dataformat::warehouse
