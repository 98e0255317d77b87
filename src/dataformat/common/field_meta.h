// The metadata of one field of a dynamic form, as the module formatters read it from the
// service's field definitions.
#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>

namespace qor::dataformat::common {

struct FieldMeta {
  std::string FieldName;    // "fieldName": the key of the field in the record
  std::string DisplayName;  // "displayName": the label shown to users
  std::string FormType;     // "formType": the form control type
  // "isSystem": a built-in field stored at the top level of the record; false for a custom field
  // stored in the record's attribute object.
  bool IsSystem = false;
  std::string Source;  // "source", left out when empty: the origin of the definition
  // "setting", left out when absent or empty: the field's configuration object as the service
  // sent it (the options of a select and the like).
  std::optional<boost::json::object> Setting;
  std::int64_t OrderID = 0;  // "orderId", left out when 0: the sort key of the field
  bool Show = false;         // "show": whether the field is shown by default
  bool Required = false;     // "required", left out when false

  bool operator==(const FieldMeta&) const = default;
};

// The JSON value of m, keys in the order above (boost::json::value_from finds it). Never fails.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const FieldMeta& m);

}  // namespace qor::dataformat::common
