// The field definitions of a dynamic form's view: read from the service's answer, merged with a
// module's built-in fields, normalised and indexed by field name.
//
// The work-order and event views (dataformat/task, dataformat/event) share these steps; each
// module passes its own table of built-in fields.
#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dataformat/common/field_meta.h"

namespace qor::dataformat::common {

// One row of a module's table of built-in fields. Its FieldMeta has Source "system", Show true,
// Required false and no Setting.
struct BuiltinField {
  std::int64_t orderID;
  std::string_view name;
  std::string_view label;
  std::string_view formType;
  bool isSystem = true;
};

// The FieldMeta of each row of table, in order. Never fails.
std::vector<FieldMeta> BuiltinMetas(std::span<const BuiltinField> table);

// The list of field definitions in a decoded answer (extractList): v itself when it is a
// non-empty array; for an object the first non-empty array under "content", "list", "data",
// "result", "records" (in this order); nullptr otherwise. Never fails.
const boost::json::array* ExtractList(const boost::json::value& v);

// The field definitions in the decoded answer v, each tagged with source, in the order of the
// list ExtractList finds. Each object of the list gives one (other items are skipped); "the first
// non-empty" of some keys is the value under the first of them whose String is not empty:
// - FieldName: the first non-empty of "fieldName", "field", "name" (an item without one is
//   skipped);
// - OrderID: Int of the first non-empty of "orderId", "sort", "index", 0 when that is none or
//   no integer;
// - IsSystem: the first non-empty of "isSystem", "system" reads "1" or "true" (any case);
// - Show: true unless the item has a key "show" whose text is "0" or "false" (any case), so a
//   null "show" counts as shown;
// - Required: the item has a key "isNull" whose text is "0";
// - DisplayName: the first non-empty of "displayName", "label", "name";
// - FormType: the first non-empty of "formType", "type";
// - Setting: the value under "setting" when that is an object.
// Never fails: an answer without such a list gives none.
std::vector<FieldMeta> ReadFieldMetas(const boost::json::value& v, std::string_view source);

// The field definitions in the raw answer raw (JSON text), as ReadFieldMetas reads the decoded
// answer. A text that is no JSON gives none. Never fails.
std::vector<FieldMeta> ParseFieldMetas(std::string_view raw, std::string_view source);

// Where the fields without an order (OrderID 0) go when the definitions are sorted.
enum class UnorderedPlace {
  ByValue,  // among the others, as the number 0 (the work-order and event views)
  Last,     // after every field with an order (the form views)
};

// metas made ready to show (normalizeMetas): each FieldName trimmed and entries left without a
// name dropped; an empty DisplayName becomes the name and an empty FormType "text"; entries with
// the same name collapse into one that holds the last entry's content at the first entry's
// place; then ordered by OrderID ascending (OrderID 0 placed as unordered says), equal ones by
// FieldName in byte order. Never fails.
std::vector<FieldMeta> NormalizeMetas(std::vector<FieldMeta> metas,
                                      UnorderedPlace unordered = UnorderedPlace::ByValue);

// A normalised list of field definitions with a look-up by field name.
class MetaSet {
 public:
  MetaSet() = default;
  // Normalises metas (NormalizeMetas) and indexes them.
  explicit MetaSet(std::vector<FieldMeta> metas,
                   UnorderedPlace unordered = UnorderedPlace::ByValue);

  // The definitions in their normalised order.
  const std::vector<FieldMeta>& All() const { return metas_; }
  std::size_t Size() const { return metas_.size(); }
  // The definition named name, nullptr when there is none.
  const FieldMeta* Find(std::string_view name) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<FieldMeta> metas_;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

// A module's built-in fields followed by the service's definitions, normalised and indexed
// (buildFieldMetas): a definition named like a built-in field replaces it.
MetaSet WithBuiltins(const std::vector<FieldMeta>& builtins,
                     const std::vector<FieldMeta>& definitions);

}  // namespace qor::dataformat::common
