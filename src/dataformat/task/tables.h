// What the work-order views know without asking the service: the built-in fields, the default
// columns, the state labels and the named field sets the value rules use, and the tables of the
// review views. All are constant, built once and only read.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/meta_set.h"
#include "dataformat/common/records.h"

namespace qor::dataformat::task {

// The 42 built-in work-order fields, in order (all system fields but "isRepeatRepair").
std::span<const common::BuiltinField> BuiltinFields();
// Their FieldMeta (common::BuiltinMetas), built once.
const std::vector<common::FieldMeta>& BuiltinMetas();

// The 16 columns shown when neither the request nor the definitions choose.
std::span<const std::string_view> DefaultColumns();

// The label of a work-order state code ("created" gives "待指派"); empty for an unknown code.
std::string_view StateLabel(std::string_view code);

// The named field sets of the value rules.
bool IsFlagField(std::string_view name);          // "是"/"否" flags such as onceRefused
bool IsMileageField(std::string_view name);       // numbers shown in km
bool IsFaultLibraryField(std::string_view name);  // values of the record's esFaultLibrary
// The raw field holding the seconds of a duration field ("acceptUsedTime" for
// "acceptUsedTimeStr"); empty for any other name.
std::string_view DurationSource(std::string_view name);

// The 11 built-in fields the review views add to the work-order ones.
std::span<const common::BuiltinField> ReviewBuiltinFields();
// The 42 built-in work-order fields followed by the 11 review ones, built once.
const std::vector<common::FieldMeta>& ReviewBuiltinMetas();

// The default review columns: the evaluation list (16) for review type 2, the manual review list
// (17) for every other type.
std::span<const std::string_view> ReviewDefaultColumns(std::int64_t reviewType);

// Whether name is one of the legacy satisfaction columns (degree, evaDegree, tagEvaluates), which
// satisfaction-survey columns replace.
bool IsLegacySatisfactionColumn(std::string_view name);

// The satisfaction levels a review search accepts, from "非常满意" to "非常不满意".
std::span<const std::string_view> SatisfactionLevels();

// The six columns of the review history view.
const std::vector<common::Column>& ReviewHistoryColumns();

}  // namespace qor::dataformat::task
