// The columns of a dynamic form's view, chosen from the requested fields, the field definitions
// or a module's default columns.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/meta_set.h"
#include "dataformat/common/records.h"

namespace qor::dataformat::common {

// How a module chooses columns when none are requested.
struct ColumnDefaults {
  // The columns shown when neither the request nor the definitions choose.
  std::span<const std::string_view> names;
  // The number of the module's built-in fields: with more definitions than these, the service
  // defined fields of its own, and the definitions choose (every one with Show true).
  std::size_t builtinCount = 0;
};

// The columns for names in order (step 4 of columnsForFields): each name trimmed, empty and
// repeated names skipped (a field keeps its first place). A name metas knows gives its Field,
// Label (the DisplayName), FormType and Source; an unknown name gives a column of that name with
// the label of the same text and FormType "text". Never fails.
std::vector<Column> ColumnsForNames(const MetaSet& metas, std::span<const std::string> names);
std::vector<Column> ColumnsForNames(const MetaSet& metas, std::span<const std::string_view> names);

// The columns of a view (columnsForFields): the requested fields when there are any; otherwise,
// when metas holds more than defaults.builtinCount definitions, the name of every definition
// with Show true in the order of metas; when that still gives none, defaults.names. Then as
// ColumnsForNames. Never fails.
std::vector<Column> ColumnsForFields(const MetaSet& metas, std::span<const std::string> requested,
                                     const ColumnDefaults& defaults);

}  // namespace qor::dataformat::common
