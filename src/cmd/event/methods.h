// The catalogue methods the event commands call.
#pragma once

#include <string_view>

#include "client/query.h"
#include "kit/call.h"

namespace qor::cmd::event {

inline constexpr kit::Method kSearchMethod{"event", "event-query", "search"};
inline constexpr kit::Method kDetailMethod{"event", "event-query", "detail"};
inline constexpr kit::Method kTypeListMethod{"event", "event-query", "type-list"};
inline constexpr kit::Method kFieldListMethod{"event", "event-query", "field-list"};
inline constexpr kit::Method kEditInfoMethod{"event", "event-query", "edit-info"};
// The two writes answer with the service's whole response object (no envelope).
inline constexpr kit::Method kCreateMethod{"event", "event-mutation", "create"};
inline constexpr kit::Method kUpdateMethod{"event", "event-mutation", "update"};

// The query of `event field list`: "templateId" always (also when empty), "tableName" (blank
// gives "event") and "isFromSetting" "false".
client::QueryValues FieldListQuery(std::string_view templateID, std::string_view tableName);

}  // namespace qor::cmd::event
