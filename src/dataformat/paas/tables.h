// What the form views know without asking the service: the system fields of every form, the
// keys that name an object and the default columns of a search. All constant, only read.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"

namespace qor::dataformat::paas {

// The 15 system fields every form record carries, in order: IsSystem true, Source "system",
// Show false, OrderID 0, no setting. Built once.
const std::vector<common::FieldMeta>& SystemMetas();

// The 21 keys tried, in order, when an object is shown by a single name.
std::span<const std::string_view> DisplayKeys();

// The 7 system fields a search shows ahead of the template's visible fields.
std::span<const std::string_view> DefaultSearchColumns();

}  // namespace qor::dataformat::paas
