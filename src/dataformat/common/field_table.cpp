/*
 * Lists a form's raw field definitions as a table for display. FieldDefinitionTable checks that
 * there is a list with something in it, then FixedTable calls row on its object items and puts the
 * headers of kColumns over the result. The keys that row writes must stay the same as the field
 * names in kColumns, which is how a column and its cell belong together.
 */
#include "dataformat/common/field_table.h"

#include <array>

#include "dataformat/common/fixed_table.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_text.h"

namespace qor::dataformat::common {
namespace {

constexpr std::array<FixedColumn, 6> kColumns{{
    {"fieldName", "字段名"},
    {"displayName", "显示名"},
    {"formType", "类型"},
    {"required", "必填"},
    {"isSystem", "系统字段"},
    {"orderId", "排序"},
}};

std::string text(const boost::json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v == nullptr ? std::string() : String(*v);
}

std::optional<std::int64_t> integer(const boost::json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v == nullptr ? std::nullopt : Int(*v);
}

boost::json::object row(const boost::json::object& def) {
  std::string display = text(def, "displayName");
  if (display.empty()) display = text(def, "fieldName");
  // An absent or unreadable isNull or isSystem is an empty optional, equal to neither 0 nor 1, so
  // both cells then read "否".
  return boost::json::object{
      {"fieldName", text(def, "fieldName")},
      {"displayName", display},
      {"formType", text(def, "formType")},
      {"required", integer(def, "isNull") == 0 ? "是" : "否"},
      {"isSystem", integer(def, "isSystem") == 1 ? "是" : "否"},
      {"orderId", integer(def, "orderId").value_or(0)},
  };
}

}  // namespace

std::optional<ListView> FieldDefinitionTable(const boost::json::value& data) {
  const auto* list = data.if_array();
  if (list == nullptr || list->empty()) return std::nullopt;
  return FixedTable(kColumns, &data, row);
}

}  // namespace qor::dataformat::common
