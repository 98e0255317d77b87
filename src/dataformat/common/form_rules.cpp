/*
 * Holds the shared rules that turn one field of a record into display text, and picks the rule for
 * a field. Most rules resolve the field's value and hand it to a single formatter. ChooseRule goes
 * from the most specific table to the most general and stops at the first match.
 */
#include "dataformat/common/form_rules.h"

#include <boost/json.hpp>

#include "dataformat/common/address.h"
#include "dataformat/common/date_time.h"
#include "dataformat/common/display_name.h"
#include "dataformat/common/plain_text.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"

namespace qor::dataformat::common {

std::string DateFieldRule(const boost::json::object& record, const FieldMeta& meta) {
  // The cut comes after formatting, so "2024/03/05 14:07" gives "2024-03-05"; text that is no date
  // is cut to 10 bytes as well.
  return DatePart(FormatDateTime(ResolveFieldValue(record, meta)));
}

std::string UserFieldRule(const boost::json::object& record, const FieldMeta& meta) {
  return FormatDisplayName(ResolveFieldValue(record, meta));
}

std::string AddressFieldRule(const boost::json::object& record, const FieldMeta& meta) {
  return FormatAddress(ResolveFieldValue(record, meta));
}

std::string RichTextFieldRule(const boost::json::object& record, const FieldMeta& meta) {
  return FormatPlainText(ResolveFieldValue(record, meta));
}

std::string FlagFieldRule(const boost::json::object& record, const FieldMeta& meta) {
  return Int(ValueAt(record, meta.FieldName)) == 1 ? "是" : "否";
}

ValueRule ChooseRule(const RuleTables& tables, const FieldMeta& meta) {
  if (auto it = tables.byName.find(meta.FieldName); it != tables.byName.end()) return it->second;
  if (tables.byPattern != nullptr) {
    // A null result means the pattern function has no rule for this name, and the search goes on
    // to the form type.
    if (ValueRule rule = tables.byPattern(meta.FieldName); rule != nullptr) return rule;
  }
  if (auto it = tables.byFormType.find(meta.FormType); it != tables.byFormType.end())
    return it->second;
  return tables.fallback;
}

}  // namespace qor::dataformat::common
