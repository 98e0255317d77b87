// The value rules the dynamic-form modules share, and the order in which a module's rule tables
// are tried: by field name, by name pattern, by form type, then the module's default (the first
// that matches wins).
#pragma once

#include <boost/json/fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/form_view.h"

namespace qor::dataformat::common {

// The field's value (ResolveFieldValue) as a date: DatePart of FormatDateTime.
std::string DateFieldRule(const boost::json::object& record, const FieldMeta& meta);
// The field's value as a user: FormatDisplayName.
std::string UserFieldRule(const boost::json::object& record, const FieldMeta& meta);
// The field's value as an address: FormatAddress.
std::string AddressFieldRule(const boost::json::object& record, const FieldMeta& meta);
// The field's value as rich or long text: FormatPlainText.
std::string RichTextFieldRule(const boost::json::object& record, const FieldMeta& meta);
// A flag field: "是" when the record's own value under the field's name reads as the integer 1,
// else "否".
std::string FlagFieldRule(const boost::json::object& record, const FieldMeta& meta);

using RuleTable = std::unordered_map<std::string_view, ValueRule>;

// A module's rules, tried in this order.
struct RuleTables {
  const RuleTable& byName;                        // by field name
  ValueRule (*byPattern)(std::string_view name);  // by name pattern or set; nullptr when none
  const RuleTable& byFormType;                    // by form type
  ValueRule fallback;                             // every other field
};

// The rule of the first of tables that has one for meta: its field name in byName, byPattern of
// its name, its form type in byFormType; else tables.fallback. Never fails.
ValueRule ChooseRule(const RuleTables& tables, const FieldMeta& meta);

}  // namespace qor::dataformat::common
