/*
 * Reads field definitions from template answers of several shapes and merges them with the system
 * fields and with names found in records. ReadFieldMetas looks for the two named lists first, then
 * inside wrapper objects, and last takes any list it knows. Whichever list is found, parseLevel
 * turns its items into definitions and descends into sub-forms. BuildFieldMetas then joins the
 * sources into the MetaSet that the formatting code uses for its columns.
 */
#include "dataformat/paas/field_metas.h"

#include <boost/json.hpp>
#include <unordered_set>

#include "dataformat/common/decode.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/paas/tables.h"
#include "dataformat/paas/values.h"
#include "text/utf8.h"

namespace qor::dataformat::paas {
namespace {

using common::FieldMeta;

// In these key lists the order is the precedence, except in kMoreLists, whose lists are all read.
constexpr std::string_view kNameKeys[] = {"fieldName", "field", "name"};
constexpr std::string_view kTypeKeys[] = {"formType", "type"};
constexpr std::string_view kOrderKeys[] = {"orderId", "sort", "index"};
constexpr std::string_view kSystemKeys[] = {"isSystem", "system"};
// "name" also stands in kNameKeys: an item with "fieldName" "f1" and "name" "Phone" gets the name
// "f1" and the label "Phone", while an item with "name" alone uses it for both.
constexpr std::string_view kLabelKeys[] = {"displayName", "label", "name"};
constexpr std::string_view kMoreLists[] = {"content", "list", "data", "result", "records"};
constexpr std::string_view kTemplateKeys[] = {"templateBizId", "templateId", "formTemplateId"};

// Collects pointers into the list, so the decoded value must outlive them and stay unchanged. A
// null pointer or a value that is no list adds nothing.
void appendItems(std::vector<const boost::json::value*>& out, const boost::json::value* list) {
  if (list == nullptr || !list->is_array()) return;
  for (const auto& item : list->get_array())
    out.push_back(&item);
}

// The items a value lists (fieldItems).
std::vector<const boost::json::value*> fieldItems(const boost::json::value& v,
                                                  std::string_view source) {
  std::vector<const boost::json::value*> out;
  if (v.is_array()) {
    appendItems(out, &v);
  } else if (const auto* o = v.if_object()) {
    appendItems(out, o->if_contains("paasFormFieldVOList"));
    if (source == "system") appendItems(out, o->if_contains("systemFormFieldVOList"));
    // The lists add up: an object with both "content" and "list" gives the items of both, in that
    // order.
    for (auto key : kMoreLists)
      appendItems(out, o->if_contains(key));
  }
  return out;
}

// Works depth first, so a field is followed at once by its sub-form's fields and then by its next
// sibling.
void parseLevel(const std::vector<const boost::json::value*>& items, std::string_view source,
                bool inSubForm, std::vector<FieldMeta>& out) {
  for (const auto* item : items) {
    const auto* o = item->if_object();
    if (o == nullptr) continue;
    FieldMeta m;
    m.FieldName = common::String(common::FirstNonEmpty(*o, kNameKeys));
    // Skipping an unnamed item also skips the sub-form below it.
    if (m.FieldName.empty()) continue;
    m.FormType = common::String(common::FirstNonEmpty(*o, kTypeKeys));
    m.OrderID = common::Int(common::FirstNonEmpty(*o, kOrderKeys)).value_or(0);
    m.IsSystem = Truthy(common::FirstNonEmpty(*o, kSystemKeys));
    // The checks below can only take Show away, so a system field or a sub-form field stays hidden
    // even when marked visible.
    m.Show = !inSubForm && source != "system" && m.FormType != "separator";
    // "visible" is consulted only when "isVisible" is absent. "isHidden" is tested in either case,
    // so a field marked both visible and hidden is not shown.
    if (const auto* visible = o->if_contains("isVisible")) {
      m.Show = m.Show && Truthy(*visible);
    } else if (const auto* visible2 = o->if_contains("visible")) {
      m.Show = m.Show && Truthy(*visible2);
    }
    if (const auto* hidden = o->if_contains("isHidden")) m.Show = m.Show && !Truthy(*hidden);
    m.DisplayName = common::String(common::FirstNonEmpty(*o, kLabelKeys));
    if (const auto* setting = o->if_contains("setting")) {
      // scratch must live until the setting has been copied, as the value StoredValue returns may
      // lie in it.
      boost::json::value scratch;
      if (const auto* so = StoredValue(*setting, scratch).if_object()) m.Setting = *so;
    }
    // "isNull" says whether the field may be left empty: "0" makes it required, and any other
    // text, or none, does not.
    m.Required = common::String(common::ValueAt(*o, "isNull")) == "0";
    m.Source = source;
    // Stored before the descent to keep the parent ahead of its children. m is moved from here,
    // but o still points into the input.
    out.push_back(std::move(m));
    const auto* sub = o->if_contains("subFormFieldList");
    if (sub != nullptr && sub->is_array() && !sub->get_array().empty()) {
      parseLevel(fieldItems(*sub, "subform"), "subform", true, out);
    }
  }
}

std::vector<FieldMeta> parseItems(const boost::json::value& v, std::string_view source) {
  std::vector<FieldMeta> out;
  parseLevel(fieldItems(v, source), source, false, out);
  return out;
}

}  // namespace

std::vector<FieldMeta> ReadFieldMetas(const boost::json::value& data) {
  if (const auto* o = data.if_object()) {
    std::vector<FieldMeta> out;
    if (const auto* list = o->if_contains("paasFormFieldVOList")) out = parseItems(*list, "form");
    if (const auto* list = o->if_contains("systemFormFieldVOList")) {
      auto system = parseItems(*list, "system");
      out.insert(out.end(), std::make_move_iterator(system.begin()),
                 std::make_move_iterator(system.end()));
    }
    // Lists that are present but give no usable definition do not end the search.
    if (!out.empty()) return out;
    for (auto key : {"data", "result"}) {
      const auto* inner = o->if_contains(key);
      // Only an object is followed here. A list under "data" or "result" is read by the parseItems
      // call at the end, through kMoreLists.
      if (inner == nullptr || !inner->is_object()) continue;
      // The nested call has the same last resort, so {"data": {"content": [...]}} gives the items
      // of "content".
      auto nested = ReadFieldMetas(*inner);
      if (!nested.empty()) return nested;
    }
  }
  return parseItems(data, "form");
}

std::vector<FieldMeta> ParseFieldMetas(std::string_view raw) {
  auto decoded = common::DecodeGeneric(raw);
  if (!decoded) return {};
  return ReadFieldMetas(*decoded);
}

std::string ExtractTemplateIDFromDetail(const boost::json::value& data) {
  const auto* o = data.if_object();
  if (o == nullptr) return "";
  return common::String(common::FirstNonEmpty(*o, kTemplateKeys));
}

common::MetaSet BuildFieldMetas(const std::vector<FieldMeta>& definitions,
                                std::span<const std::string> valueNames) {
  const auto& system = SystemMetas();
  std::vector<FieldMeta> all;
  // The room is needed for more than speed: known holds views of the names inside all, and a
  // reallocation during the appends below would leave them dangling. At most one entry is added
  // per value name, so this size is enough.
  all.reserve(system.size() + definitions.size() + valueNames.size());
  all.insert(all.end(), system.begin(), system.end());
  all.insert(all.end(), definitions.begin(), definitions.end());
  std::unordered_set<std::string_view> known;
  // Defined names are compared without surrounding white space, so a definition named " a " keeps
  // a value name "a" from being added again.
  for (const auto& m : all)
    known.insert(text::TrimSpace(std::string_view(m.FieldName)));
  for (const auto& name : valueNames) {
    // The insert also drops repeats among the value names: "x", "x" adds one field.
    if (!known.insert(name).second) continue;
    FieldMeta m;
    m.FieldName = name;
    m.DisplayName = name;
    m.FormType = "text";
    m.Show = true;
    all.push_back(std::move(m));
  }
  return common::MetaSet(std::move(all), common::UnorderedPlace::Last);
}

}  // namespace qor::dataformat::paas
