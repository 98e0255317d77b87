/*
 * Builds and edits the list of form values of a material. ParseMaterialFieldMetas reads the field
 * definitions, BuildFormValueListFromDetail uses them to pick the stored values out of a detail,
 * and ApplyQuickFlagOverrides and MergeCustomFields then change that list. The two editing steps
 * take the list by value and return it, and both keep a name index in step with what they append,
 * so a name they already know is updated instead of added again.
 */
#include "dataformat/warehouse/form_values.h"

#include <unordered_map>

#include "dataformat/common/decode.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_text.h"

namespace qor::dataformat::warehouse {
namespace {

bool truthy(const boost::json::value& v) {
  if (v.is_bool()) return v.get_bool();
  // A value that reads as no integer counts as false.
  auto n = common::Int(v);
  return n && *n != 0;
}

std::string textOf(const boost::json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v == nullptr ? std::string() : common::String(*v);
}

// The last definition wins, as the last entry does in indexOf. The pointer leads into metas and is
// null when the name is not there.
const common::FieldMeta* lastNamed(std::span<const common::FieldMeta> metas,
                                   std::string_view name) {
  const common::FieldMeta* found = nullptr;
  for (const auto& m : metas)
    if (m.FieldName == name) found = &m;
  return found;
}

// The index of each field name in entries; a later repeat wins.
std::unordered_map<std::string, std::size_t> indexOf(const std::vector<FormValueEntry>& entries) {
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < entries.size(); ++i)
    index[entries[i].FieldName] = i;
  return index;
}

}  // namespace

// Boost.JSON finds this overload by argument-dependent lookup when an entry is converted with
// value_from, so it must stay in the namespace of FormValueEntry.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const FormValueEntry& e) {
  boost::json::object o{{"fieldName", e.FieldName},
                        {"formType", e.FormType},
                        {"isSystem", e.IsSystem},
                        {"value", e.Value}};
  if (e.IsSubForm != 0) o["isSubForm"] = e.IsSubForm;
  out = std::move(o);
}

std::vector<common::FieldMeta> ParseMaterialFieldMetas(std::string_view raw) {
  std::vector<common::FieldMeta> metas;
  auto decoded = common::DecodeGeneric(raw);
  // Undecodable text gives an empty list, which a caller cannot tell from an answer without
  // definitions.
  if (!decoded) return metas;
  const boost::json::array* items = decoded->if_array();
  // For an object if_array has given null, so a missing "list", or one that is no array, ends in
  // the empty result below.
  if (const auto* o = decoded->if_object()) {
    if (const auto* list = o->if_contains("list")) items = list->if_array();
  }
  if (items == nullptr) return metas;
  for (const auto& item : *items) {
    const auto* o = item.if_object();
    if (o == nullptr) continue;
    common::FieldMeta m;
    // A missing key leaves the text empty; the item is still kept.
    m.FieldName = textOf(*o, "fieldName");
    m.DisplayName = textOf(*o, "displayName");
    m.FormType = textOf(*o, "formType");
    // Without the key, IsSystem keeps the default of FieldMeta.
    if (const auto* s = o->if_contains("isSystem")) m.IsSystem = truthy(*s);
    metas.push_back(std::move(m));
  }
  return metas;
}

std::vector<FormValueEntry> BuildFormValueListFromDetail(std::span<const common::FieldMeta> metas,
                                                         const boost::json::object& detail) {
  const boost::json::object* custom = nullptr;
  // Stays null when "attribute" is missing or no object; custom definitions are then skipped while
  // system ones still give entries.
  if (const auto* a = detail.if_contains("attribute")) custom = a->if_object();
  std::vector<FormValueEntry> entries;
  for (const auto& m : metas) {
    const boost::json::object* from = m.IsSystem ? &detail : custom;
    if (from == nullptr) continue;
    const auto* v = from->if_contains(m.FieldName);
    // Null here means that the key is absent. A JSON null is a present value and gets its entry.
    if (v == nullptr) continue;
    entries.push_back({m.FieldName, m.FormType, m.IsSystem ? 1 : 0, *v, 0});
  }
  return entries;
}

std::vector<FormValueEntry> ApplyQuickFlagOverrides(
    std::vector<FormValueEntry> entries, std::span<const common::FieldMeta> metas,
    const std::vector<std::pair<std::string, boost::json::value>>& overrides) {
  // Holds positions, not pointers, because push_back may move the entries.
  auto index = indexOf(entries);
  for (const auto& [name, value] : overrides) {
    if (auto it = index.find(name); it != index.end()) {
      entries[it->second].Value = value;
      continue;
    }
    // Form type and system flag for a name that metas does not define.
    FormValueEntry e{name, "text", 1, value, 0};
    if (const auto* m = lastNamed(metas, name)) {
      e.FormType = m->FormType;
      e.IsSystem = m->IsSystem ? 1 : 0;
    }
    // Set before push_back, while size() is still the new entry's position. A second override of
    // the same name then replaces this value.
    index[name] = entries.size();
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<FormValueEntry> MergeCustomFields(std::vector<FormValueEntry> entries,
                                              const boost::json::object& custom) {
  auto index = indexOf(entries);
  for (const auto& member : custom) {
    std::string name(member.key());
    if (auto it = index.find(name); it != index.end()) {
      entries[it->second].Value = member.value();
      // The entry becomes custom but keeps its form type; only appended fields get "text".
      entries[it->second].IsSystem = 0;
      continue;
    }
    index[name] = entries.size();
    entries.push_back({name, "text", 0, member.value(), 0});
  }
  return entries;
}

}  // namespace qor::dataformat::warehouse
