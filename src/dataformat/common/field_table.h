// The table of a form's field definitions (the customer and product forms).
#pragma once

#include <boost/json.hpp>
#include <optional>

#include "dataformat/common/records.h"

namespace qor::dataformat::common {

// One row per object item of the definition list data, with the columns fieldName "字段名",
// displayName "显示名", formType "类型", required "必填", isSystem "系统字段" and orderId "排序":
// fieldName and formType are String of those members; displayName is String of "displayName",
// or of "fieldName" when that is empty; required is "是" when "isNull" reads as the integer 0
// (Int), else "否"; isSystem is "是" when "isSystem" reads as 1, else "否"; orderId is Int of
// "orderId" (0 when it does not read). Nothing when data is no list or an empty one: the caller
// shows the data as it came. Never fails.
std::optional<ListView> FieldDefinitionTable(const boost::json::value& data);

}  // namespace qor::dataformat::common
