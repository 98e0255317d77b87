// How each field of an event is shown: the rules by field name, then the flag fields, then the
// rules by form type, then the default (the first that matches wins).
//
// The views call chooseRule once per column and apply the rule to every record; formatValue does
// both for one field.
#pragma once

#include <boost/json/fwd.hpp>
#include <string>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/form_view.h"

namespace qor::dataformat::event {

// The rule that shows the field meta defines. Never fails.
common::ValueRule chooseRule(const common::FieldMeta& meta);

// The text of the field meta defines in the event record (formatValue). Never fails.
std::string formatValue(const boost::json::object& record, const common::FieldMeta& meta);

// The state code of record (effectiveEventState): "paused" when its "isPaused" reads as 1, else
// String of its "state".
std::string effectiveEventState(const boost::json::object& record);

// A customer address (formatCusAddress): for an object the non-empty Strings of its "province",
// "city", "dist" and "address" run together without separator; else String of v.
std::string formatCusAddress(const boost::json::value& v);

// The work orders an event was turned into (formatRelatedTaskNo): the "taskNo" of each item of
// the record's "tasks" joined by "、" when that is a non-empty list, else String of the record's
// own "taskNo".
std::string formatRelatedTaskNo(const boost::json::object& record);

}  // namespace qor::dataformat::event
