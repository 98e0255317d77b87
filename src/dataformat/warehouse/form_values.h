// The form value list a material is written as: one entry per field, system fields at the
// material's top level and custom fields in its "attribute" object.
#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dataformat/common/field_meta.h"

namespace qor::dataformat::warehouse {

// One entry, written as {"fieldName", "formType", "isSystem", "value"} and "isSubForm" when not 0.
struct FormValueEntry {
  std::string FieldName;
  std::string FormType;
  std::int64_t IsSystem = 0;  // 1 for a system field, 0 for a custom one
  boost::json::value Value;
  std::int64_t IsSubForm = 0;

  bool operator==(const FormValueEntry&) const = default;
};

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const FormValueEntry& e);

// The field definitions of the material field list answer (JSON text): a list, or an object's
// "list"; each object item gives FieldName, DisplayName and FormType (their texts) and IsSystem
// (a boolean as it is, else Int of it is not 0). Items are kept as they come, repeats too. An
// answer that is no JSON gives none. Never fails.
std::vector<common::FieldMeta> ParseMaterialFieldMetas(std::string_view raw);

// The stored form values of a material detail: for each definition in order, the value of a
// system field from the detail's top level, of a custom one from its "attribute" object; only a
// key that is present (even null) gives an entry. Never fails.
std::vector<FormValueEntry> BuildFormValueListFromDetail(std::span<const common::FieldMeta> metas,
                                                         const boost::json::object& detail);

// entries with overrides applied: an override of a field the entries hold (the last of repeats)
// replaces its value; any other is appended, its form type and system flag from metas (the
// last definition of that name), else "text" and 1. Never fails.
std::vector<FormValueEntry> ApplyQuickFlagOverrides(
    std::vector<FormValueEntry> entries, std::span<const common::FieldMeta> metas,
    const std::vector<std::pair<std::string, boost::json::value>>& overrides);

// entries with the custom fields merged: a field the entries hold takes the value and becomes a
// custom field (isSystem 0); any other is appended as a "text" custom field. Never fails.
std::vector<FormValueEntry> MergeCustomFields(std::vector<FormValueEntry> entries,
                                              const boost::json::object& custom);

}  // namespace qor::dataformat::warehouse
