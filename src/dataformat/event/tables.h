// What the event views know without asking the service: the built-in fields, the default
// columns, the state labels and the flag fields. All are constant, built once and only read.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/meta_set.h"

namespace qor::dataformat::event {

// The 34 built-in event fields, in order (all system fields).
std::span<const common::BuiltinField> BuiltinFields();
// Their FieldMeta (common::BuiltinMetas), built once.
const std::vector<common::FieldMeta>& BuiltinMetas();

// The 12 columns shown when neither the request nor the definitions choose.
std::span<const std::string_view> DefaultColumns();

// The label of an event state code ("created" gives "待分配"); empty for an unknown code.
std::string_view StateLabel(std::string_view code);

// Whether name is one of the fields shown as "是"/"否" (isTransferToTask, onceRollback,
// onceTransferred).
bool IsFlagField(std::string_view name);

}  // namespace qor::dataformat::event
