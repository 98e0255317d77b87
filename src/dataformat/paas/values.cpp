/*
 * Reads form values that may come as native JSON or as JSON packed in a string, and indexes those
 * of a record by field name. StoredValue does the unpacking, and the ValueIndex constructor uses
 * it for the value maps; lists and maps both go through put, which keeps one entry per name.
 * Entries are bare pointers into the record or into decoded_, which owns the maps unpacked from
 * text.
 */
#include "dataformat/paas/values.h"

#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::dataformat::paas {
namespace {

constexpr std::string_view kValueLists[] = {"paasFormValueList", "formValueList", "formValueVOList",
                                            "values"};
constexpr std::string_view kValueMaps[] = {"formValue", "formValues", "valueMap", "formValueStr"};

// Whether text can start a JSON document: most stored texts are words, which need no parse.
bool mayBeJSON(std::string_view text) {
  // front() needs a non-empty text, which StoredValue checks first. Passing here proves nothing
  // yet: "next" begins with n, then fails to parse and stays text.
  char c = text.front();
  return c == '{' || c == '[' || c == '"' || c == '-' || text::IsASCIIDigit(c) || c == 't' ||
         c == 'f' || c == 'n';
}

}  // namespace

bool Truthy(const boost::json::value& v) {
  std::string s = text::ToLowerASCII(common::String(v));
  return s == "1" || s == "true" || s == "yes";
}

const boost::json::value& StoredValue(const boost::json::value& v, boost::json::value& scratch) {
  const auto* s = v.if_string();
  if (s == nullptr) return v;
  std::string_view trimmed = text::TrimSpace(std::string_view(*s));
  if (!trimmed.empty() && mayBeJSON(trimmed)) {
    if (auto parsed = text::ParseJSON(trimmed); parsed) {
      // A bare number keeps its spelling: " 1.50 " becomes the string "1.50", not the double 1.5.
      if (parsed->is_number()) {
        scratch = boost::json::string(trimmed);
      } else {
        scratch = std::move(*parsed);
      }
      return scratch;
    }
  }
  // Equal sizes mean nothing was trimmed, so v itself is returned and scratch is left alone.
  if (trimmed.size() == s->size()) return v;
  scratch = boost::json::string(trimmed);
  return scratch;
}

ValueIndex::ValueIndex(const boost::json::object& record) {
  for (auto key : kValueLists) {
    const auto* list = record.if_contains(key);
    if (list == nullptr || !list->is_array()) continue;
    for (const auto& item : list->get_array()) {
      const auto* o = item.if_object();
      if (o == nullptr) continue;
      std::string name = common::String(common::ValueAt(*o, "fieldName"));
      if (name.empty()) continue;
      put(std::move(name), {o, &common::ValueAt(*o, "value")});
    }
  }
  // Room for one decoded map per key, so the stored values are not moved again once entries point
  // into them.
  decoded_.reserve(std::size(kValueMaps));
  for (auto key : kValueMaps) {
    const auto* stored = record.if_contains(key);
    if (stored == nullptr) continue;
    boost::json::value scratch;
    const auto& v = StoredValue(*stored, scratch);
    const boost::json::object* map = v.if_object();
    if (map == nullptr) continue;
    // A map unpacked from text lives in scratch, which dies at the end of this pass. It is moved
    // into decoded_ and map is pointed there before entries are taken from it.
    if (&v == &scratch) {
      decoded_.push_back(std::move(scratch));
      map = &decoded_.back().get_object();
    }
    for (const auto& [k, value] : *map) {
      std::string name(text::TrimSpace(std::string_view(k)));
      if (name.empty()) continue;
      put(std::move(name), {nullptr, &value});
    }
  }
}

void ValueIndex::put(std::string name, Entry e) {
  for (auto& [n, old] : entries_) {
    if (n == name) {
      // The whole entry is replaced, so a map value that overrides a list item also drops its
      // object pointer.
      old = e;
      return;
    }
  }
  entries_.emplace_back(std::move(name), e);
}

const ValueIndex::Entry* ValueIndex::Find(std::string_view name) const {
  for (const auto& [n, e] : entries_)
    if (n == name) return &e;
  return nullptr;
}

}  // namespace qor::dataformat::paas
