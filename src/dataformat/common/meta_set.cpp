/*
 * Reads field definitions from JSON, brings them into one normal form and indexes them by name.
 * ParseFieldMetas decodes the text, ReadFieldMetas turns the objects of its list into FieldMeta
 * entries, and WithBuiltins appends such entries to the built-in ones. That order matters, because
 * NormalizeMetas, run by the MetaSet constructor, lets the later of two equal names win. The index
 * stores positions in the sorted vector, so the vector must not be reordered without rebuilding
 * it.
 */
#include "dataformat/common/meta_set.h"

#include <algorithm>
#include <boost/json.hpp>

#include "dataformat/common/decode.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace qor::dataformat::common {
namespace {

// The order within each of these tables is the precedence. "name" stands in both the name and the
// label keys, so an item with nothing but "name" uses it for both.
constexpr std::string_view kListKeys[] = {"content", "list", "data", "result", "records"};
constexpr std::string_view kNameKeys[] = {"fieldName", "field", "name"};
constexpr std::string_view kOrderKeys[] = {"orderId", "sort", "index"};
constexpr std::string_view kSystemKeys[] = {"isSystem", "system"};
constexpr std::string_view kLabelKeys[] = {"displayName", "label", "name"};
constexpr std::string_view kFormTypeKeys[] = {"formType", "type"};

bool nonEmptyArray(const boost::json::value* v) {
  return v != nullptr && v->is_array() && !v->get_array().empty();
}

FieldMeta readFieldMeta(const boost::json::object& item, std::string_view source) {
  FieldMeta m;
  m.FieldName = String(FirstNonEmpty(item, kNameKeys));
  m.OrderID = Int(FirstNonEmpty(item, kOrderKeys)).value_or(0);
  std::string system = String(FirstNonEmpty(item, kSystemKeys));
  m.IsSystem = system == "1" || text::EqualFoldASCII(system, "true");
  m.Show = true;
  if (const auto* show = item.if_contains("show")) {
    std::string s = String(*show);
    m.Show = !(s == "0" || text::EqualFoldASCII(s, "false"));
  }
  // The sense is inverted: "0" under "isNull" makes the field required. Without the key, Required
  // keeps its default.
  if (const auto* isNull = item.if_contains("isNull")) m.Required = String(*isNull) == "0";
  m.DisplayName = String(FirstNonEmpty(item, kLabelKeys));
  m.FormType = String(FirstNonEmpty(item, kFormTypeKeys));
  if (const auto* setting = item.if_contains("setting"); setting && setting->is_object())
    m.Setting = setting->get_object();
  m.Source = std::string(source);
  return m;
}

}  // namespace

std::vector<FieldMeta> BuiltinMetas(std::span<const BuiltinField> table) {
  std::vector<FieldMeta> out;
  out.reserve(table.size());
  for (const auto& f : table) {
    FieldMeta m;
    m.FieldName = std::string(f.name);
    m.DisplayName = std::string(f.label);
    m.FormType = std::string(f.formType);
    m.IsSystem = f.isSystem;
    m.Source = "system";
    m.OrderID = f.orderID;
    m.Show = true;
    out.push_back(std::move(m));
  }
  return out;
}

const boost::json::array* ExtractList(const boost::json::value& v) {
  if (nonEmptyArray(&v)) return &v.get_array();
  if (const auto* o = v.if_object()) {
    for (auto key : kListKeys) {
      // An empty array does not end the search: {"content": [], "data": [{}]} gives the array
      // under "data". The pointer returned leads into v and is valid no longer than v.
      const auto* list = o->if_contains(key);
      if (nonEmptyArray(list)) return &list->get_array();
    }
  }
  return nullptr;
}

std::vector<FieldMeta> ReadFieldMetas(const boost::json::value& v, std::string_view source) {
  std::vector<FieldMeta> out;
  const auto* list = ExtractList(v);
  if (list == nullptr) return out;
  out.reserve(list->size());
  for (const auto& item : *list) {
    const auto* o = item.if_object();
    if (o == nullptr) continue;
    FieldMeta m = readFieldMeta(*o, source);
    // A name of blanks alone still passes here; NormalizeMetas drops it after trimming.
    if (m.FieldName.empty()) continue;
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<FieldMeta> ParseFieldMetas(std::string_view raw, std::string_view source) {
  // A decoding error is swallowed, so callers cannot tell it from an answer without definitions.
  auto decoded = DecodeGeneric(raw);
  if (!decoded) return {};
  return ReadFieldMetas(*decoded, source);
}

std::vector<FieldMeta> NormalizeMetas(std::vector<FieldMeta> metas, UnorderedPlace unordered) {
  std::vector<FieldMeta> out;
  out.reserve(metas.size());
  std::unordered_map<std::string, std::size_t> at;
  at.reserve(metas.size());
  for (auto& m : metas) {
    // Trimming comes before the look-up so that " id" and "id" count as the same name.
    text::TrimSpaceInPlace(m.FieldName);
    if (m.FieldName.empty()) continue;
    if (m.DisplayName.empty()) m.DisplayName = m.FieldName;
    if (m.FormType.empty()) m.FormType = "text";
    // at maps a name to its position in out, and copies the name before m is moved. Entries a, b,
    // a leave two: the third replaces the first whole, without merging their members.
    auto [it, added] = at.try_emplace(m.FieldName, out.size());
    if (added)
      out.push_back(std::move(m));
    else
      out[it->second] = std::move(m);
  }
  // The names are unique now, so this order is total and a stable sort is not needed.
  bool zeroLast = unordered == UnorderedPlace::Last;
  std::sort(out.begin(), out.end(), [zeroLast](const FieldMeta& a, const FieldMeta& b) {
    // Orders 0, 5, 2 sort as 2, 5, 0 with Last and as 0, 2, 5 with ByValue.
    if (zeroLast && (a.OrderID == 0) != (b.OrderID == 0)) return b.OrderID == 0;
    if (a.OrderID != b.OrderID) return a.OrderID < b.OrderID;
    return a.FieldName < b.FieldName;
  });
  return out;
}

MetaSet::MetaSet(std::vector<FieldMeta> metas, UnorderedPlace unordered)
    : metas_(NormalizeMetas(std::move(metas), unordered)) {
  index_.reserve(metas_.size());
  for (std::size_t i = 0; i < metas_.size(); ++i)
    index_.emplace(metas_[i].FieldName, i);
}

const FieldMeta* MetaSet::Find(std::string_view name) const {
  // The name must match exactly, as nothing is trimmed here. The pointer returned leads into
  // metas_, so it must not outlive the set.
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &metas_[it->second];
}

MetaSet WithBuiltins(const std::vector<FieldMeta>& builtins,
                     const std::vector<FieldMeta>& definitions) {
  std::vector<FieldMeta> all;
  all.reserve(builtins.size() + definitions.size());
  all.insert(all.end(), builtins.begin(), builtins.end());
  all.insert(all.end(), definitions.begin(), definitions.end());
  return MetaSet(std::move(all));
}

}  // namespace qor::dataformat::common
