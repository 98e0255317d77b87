// How each field of a work order is shown: the rules by field name, by name pattern or set, by
// form type, and the default, tried in this order (the first that matches wins).
//
// The views call chooseRule once per column and apply the rule to every record; formatValue does
// both for one field.
#pragma once

#include <boost/json/fwd.hpp>
#include <string>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/form_view.h"

namespace qor::dataformat::task {

// The rule that shows the field meta defines. Never fails.
common::ValueRule chooseRule(const common::FieldMeta& meta);

// The text of the field meta defines in the work order record (formatValue). Never fails.
std::string formatValue(const boost::json::object& record, const common::FieldMeta& meta);

// The state shown for record (formatState): "暂停中" when isPaused reads as 1; the flow node's
// state name (attribute.lastPassedNodeStateName) when the last completed node
// (attribute.lastCompletedNodeType) is "normal" and that name is not empty; else the label of
// the state code, or the code itself when it has none.
std::string formatState(const boost::json::object& record);

// A select-like value (formatFormLikeValue): for a non-empty list, each item's display name
// (FormatDisplayName, or String when that is empty), empty ones skipped, joined by "，"; else
// FormatDisplayName of the value.
std::string formatFormLikeValue(const boost::json::object& record, const common::FieldMeta& meta);

// A review state code (formatReviewStateLabel): "未回访" for 0, "已回访" for 1, "跟进中" for any
// other integer, "" when v reads as no integer.
std::string formatReviewStateLabel(const boost::json::value& v);

}  // namespace qor::dataformat::task
