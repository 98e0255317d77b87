// The catalogue methods the task commands call.
#pragma once

#include "kit/call.h"

namespace qor::cmd::task {

inline constexpr kit::Method kSearchMethod{"task", "task-query", "search"};
inline constexpr kit::Method kDetailMethod{"task", "task-query", "detail"};
inline constexpr kit::Method kTypeListMethod{"task", "task-query", "type-list"};
inline constexpr kit::Method kFieldListMethod{"task", "task-query", "field-list"};
inline constexpr kit::Method kFieldCommonMethod{"task", "task-query", "field-common"};

// The query of `task field list`: "typeId" always (also when empty), "tableName" (blank gives
// "task") and "isFromSetting" "false".
client::QueryValues FieldListQuery(std::string_view typeID, std::string_view tableName);

// The query of `task field common`: "typeId" only when not blank, "tableName" (blank gives
// "all").
client::QueryValues FieldCommonQuery(std::string_view typeID, std::string_view tableName);

}  // namespace qor::cmd::task
