/*
 * Packs rows into one byte string and unpacks them on request. A row is written as BeginRow, one
 * addText per member, then EndRow: names become ids into keys_, the sequence of ids becomes a
 * shape that equal rows share, and values go to data_ as a length head followed by text. Members
 * reads the other way, pairing the row's shape with the heads that follow its start offset. size()
 * counts a row from BeginRow on, but it can be read only after EndRow has recorded its shape.
 */
#include "dataformat/common/row_list.h"

#include <stdexcept>

#include "text/json.h"

namespace qor::dataformat::common {
namespace {

// Seven bits per byte, lowest first, the high bit set on all but the last. A string of 300 bytes
// has the head 300 * 4 = 1200, written as 0xB0 0x09; texts up to 31 bytes need a single byte.
void appendVarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Moves at past the number, to the first byte of the text it describes.
std::uint64_t readVarint(std::string_view data, std::size_t& at) {
  std::uint64_t v = 0;
  for (int shift = 0; at < data.size(); shift += 7) {
    auto b = static_cast<unsigned char>(data[at++]);
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) break;
  }
  return v;
}

}  // namespace

boost::json::value RowMember::Value() const {
  // A string is stored without quotes or escapes, so it must not go through the JSON parser. An
  // unwritable value's text is an error message and reads back as null.
  if (isString) return boost::json::string(text);
  if (unwritable) return nullptr;
  auto v = text::ParseJSON(text);
  return v ? std::move(*v) : boost::json::value(nullptr);
}

RowList::RowList(std::initializer_list<boost::json::object> rows) {
  for (const auto& r : rows)
    push_back(r);
}

RowList::RowList(const std::vector<boost::json::object>& rows) {
  for (const auto& r : rows)
    push_back(r);
}

RowList& RowList::operator=(std::initializer_list<boost::json::object> rows) {
  clear();
  for (const auto& r : rows)
    push_back(r);
  return *this;
}

std::uint32_t RowList::keyID(std::string_view key) {
  // Mostly the row's member at this position has the name of the last row's.
  std::size_t pos = current_.size();
  if (!rowShapes_.empty()) {
    // The shape of the last finished row; a match here saves building a string and hashing it.
    const auto& last = shapes_[rowShapes_.back()];
    if (pos < last.size() && keys_[last[pos]] == key) return last[pos];
  }
  std::string k(key);
  auto it = keyIDs_.find(k);
  if (it != keyIDs_.end()) return it->second;
  auto id = static_cast<std::uint32_t>(keys_.size());
  keys_.push_back(k);
  keyIDs_.emplace(std::move(k), id);
  // Keeps seenIn_ as long as keys_. Stamps start at 1, so 0 means no row has used the name yet.
  seenIn_.push_back(0);
  return id;
}

void RowList::BeginRow() {
  current_.clear();
  starts_.push_back(data_.size());
}

void RowList::addText(std::uint32_t key, std::string_view text, unsigned kind) {
  // BeginRow has already counted this row, so the stamp differs from that of every earlier row and
  // seenIn_ needs no reset between rows.
  const auto stamp = static_cast<std::uint32_t>(starts_.size());
  if (seenIn_[key] == stamp) return;  // the first value of a name stays
  seenIn_[key] = stamp;
  current_.push_back(key);
  // The two low bits hold the kind: the string "abc" gets the head 12, the number 42 (JSON text of
  // two bytes) gets 9.
  appendVarint(data_, (static_cast<std::uint64_t>(text.size()) << 2) | kind);
  data_.append(text);
}

void RowList::AddString(std::string_view key, std::string_view text) {
  addText(keyID(key), text, 0);
}

void RowList::Add(std::string_view key, const boost::json::value& value) {
  std::uint32_t id = keyID(key);
  if (const auto* s = value.if_string()) {
    addText(id, std::string_view(s->data(), s->size()), 0);
    return;
  }
  // When encoding fails, the error message is stored in place of the value, under kind 2.
  auto text = text::EncodeJSON(value, {.indent = 0});
  if (!text) {
    addText(id, text.error().message(), 2);
    return;
  }
  addText(id, *text, 1);
}

void RowList::EndRow() {
  // Runs of rows with the same names in the same order skip the map look-up.
  if (!rowShapes_.empty() && shapes_[rowShapes_.back()] == current_) {
    rowShapes_.push_back(rowShapes_.back());
    return;
  }
  auto it = shapeIDs_.find(current_);
  if (it == shapeIDs_.end()) {
    auto id = static_cast<std::uint32_t>(shapes_.size());
    shapes_.push_back(current_);
    it = shapeIDs_.emplace(current_, id).first;
  }
  rowShapes_.push_back(it->second);
}

void RowList::push_back(const boost::json::object& row) {
  BeginRow();
  for (const auto& kv : row)
    Add(kv.key(), kv.value());
  EndRow();
}

void RowList::AppendFrom(const RowList& other, std::size_t i) {
  std::vector<RowMember> members;
  other.Members(i, members);
  BeginRow();
  // Ids are local to each list, so the name is looked up anew; text and kind are taken over as
  // stored, without decoding the value.
  for (const auto& m : members)
    addText(keyID(m.key), m.text, m.isString ? 0 : m.unwritable ? 2 : 1);
  EndRow();
}

void RowList::reserve(std::size_t rows) {
  // Covers the per-row tables only; data_ grows as values arrive.
  starts_.reserve(rows);
  rowShapes_.reserve(rows);
}

void RowList::clear() {
  *this = RowList();
}

void RowList::Members(std::size_t i, std::vector<RowMember>& out) const {
  out.clear();
  const auto& shape = shapes_[rowShapes_[i]];
  std::size_t at = starts_[i];
  std::string_view data(data_);
  // data_ holds no names and no member count; the shape supplies both, so the heads must be read
  // in exactly its order.
  for (std::uint32_t key : shape) {
    std::uint64_t head = readVarint(data, at);
    auto len = static_cast<std::size_t>(head >> 2);
    unsigned kind = static_cast<unsigned>(head & 3);
    out.push_back(RowMember{keys_[key], data.substr(at, len), kind == 0, kind == 2});
    at += len;
  }
}

boost::json::object RowList::operator[](std::size_t i) const {
  std::vector<RowMember> members;
  Members(i, members);
  boost::json::object row(members.size());
  for (const auto& m : members)
    row.emplace(m.key, m.Value());
  return row;
}

boost::json::object RowList::at(std::size_t i) const {
  if (i >= size()) throw std::out_of_range("row index out of range");
  return (*this)[i];
}

boost::json::array RowList::ToArray() const {
  boost::json::array rows;
  rows.reserve(size());
  for (std::size_t i = 0; i < size(); ++i)
    rows.emplace_back((*this)[i]);
  return rows;
}

bool RowList::operator==(const RowList& other) const {
  // By text: a kept literal is equal to itself here, as it is not as a document.
  if (size() != other.size()) return false;
  std::vector<RowMember> a, b;
  for (std::size_t i = 0; i < size(); ++i) {
    Members(i, a);
    other.Members(i, b);
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
      // Names are compared, not ids, since two lists may number the same name differently. Order
      // counts too: rows with the same members in another order are unequal, unlike two
      // boost::json::objects.
      if (a[k].key != b[k].key || a[k].text != b[k].text || a[k].isString != b[k].isString ||
          a[k].unwritable != b[k].unwritable) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace qor::dataformat::common
