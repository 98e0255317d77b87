// The values of a form record, indexed by field name, and the stored form of a single value.
#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor::dataformat::paas {

// Whether v counts as set: its text (common::String), lower-cased, is "1", "true" or "yes".
// Anything else, null included, is false. Never fails.
bool Truthy(const boost::json::value& v);

// The value a field stores (parseStoredValue), scratch holding it where it is made here: a
// value that is not a string is v itself; a string is trimmed, and when it is then a JSON
// document as a whole the decoded document ("null" gives null; a bare number stays the trimmed
// text, so its digits show as they were stored); otherwise the trimmed string. Never fails.
const boost::json::value& StoredValue(const boost::json::value& v, boost::json::value& scratch);

// A record's values by field name (formValuesByField). An entry from a value list is the list's
// object as the service sent it (isSubForm and subFormContentVOList included); an entry from a
// value map has only its value. Points into the record, which must outlive it.
class ValueIndex {
 public:
  struct Entry {
    const boost::json::object* object = nullptr;  // the list entry; null for a map entry
    const boost::json::value* value = nullptr;    // its "value" (null when it has none)
  };

  ValueIndex() = default;
  // Indexes record: the object items of "paasFormValueList", "formValueList",
  // "formValueVOList" and "values" under their fieldName's text (empty ones skipped), then the
  // keys (trimmed, empty ones skipped) of the objects that "formValue", "formValues",
  // "valueMap" and "formValueStr" store (StoredValue); a later source replaces an earlier one
  // for the same name, which keeps its first place. Never fails.
  explicit ValueIndex(const boost::json::object& record);

  ValueIndex(const ValueIndex&) = delete;
  ValueIndex& operator=(const ValueIndex&) = delete;
  ValueIndex(ValueIndex&&) = default;
  ValueIndex& operator=(ValueIndex&&) = default;

  // The entry named name, nullptr when the record has none.
  const Entry* Find(std::string_view name) const;
  // The names with their entries, in order of first appearance.
  const std::vector<std::pair<std::string, Entry>>& All() const { return entries_; }

 private:
  void put(std::string name, Entry e);

  std::vector<std::pair<std::string, Entry>> entries_;
  std::vector<boost::json::value> decoded_;  // the maps decoded from stored text
};

}  // namespace qor::dataformat::paas
