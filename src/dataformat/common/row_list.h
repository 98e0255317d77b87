// The rows of a formatted view, held compactly. A long list has a million rows of a dozen
// members each; as documents they would cost several hundred bytes a row whatever the row holds.
// Here each member name is kept once for the list, the names of a row once for every row of the
// same shape, and a value as its text behind a one- or two-byte length: a row costs a few bytes
// more than its text.
#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qor::dataformat::common {

// One member of a row as it is stored: its name, and its value as the text of a string or, for
// any other value, as its compact JSON.
struct RowMember {
  std::string_view key;
  std::string_view text;  // for an unwritable value: why it cannot be written
  bool isString = true;
  bool unwritable = false;  // a value JSON cannot hold (NaN, nested too deeply)

  // The value as a document (a string, or the JSON read back). Never fails.
  boost::json::value Value() const;
};

class RowList {
 public:
  RowList() = default;
  RowList(std::initializer_list<boost::json::object> rows);
  RowList(const std::vector<boost::json::object>& rows);
  RowList& operator=(std::initializer_list<boost::json::object> rows);

  // Appends a row with the members of row in their order.
  void push_back(const boost::json::object& row);

  // Appends a row member by member: BeginRow, then Add for each member (a name the row already
  // has keeps its first value, as an object's emplace does), then EndRow.
  void BeginRow();
  void Add(std::string_view key, const boost::json::value& value);
  void AddString(std::string_view key, std::string_view text);
  void EndRow();

  // Appends row i of other.
  void AppendFrom(const RowList& other, std::size_t i);

  void reserve(std::size_t rows);
  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  void clear();

  // Row i as a document (made on each call).
  boost::json::object operator[](std::size_t i) const;
  boost::json::object at(std::size_t i) const;
  boost::json::object front() const { return (*this)[0]; }
  // Every row as a document, in order.
  boost::json::array ToArray() const;

  // The members of row i in their order, replacing the contents of out. The views stay valid
  // until the list changes.
  void Members(std::size_t i, std::vector<RowMember>& out) const;

  // Rows as documents, one made per step.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = boost::json::object;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = boost::json::object;

    const_iterator() = default;
    const_iterator(const RowList* list, std::size_t i) : list_(list), i_(i) {}
    boost::json::object operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const RowList* list_ = nullptr;
    std::size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // Row by row, member by member.
  bool operator==(const RowList& other) const;

 private:
  std::uint32_t keyID(std::string_view key);
  // kind: 0 a string, 1 other JSON, 2 an unwritable value.
  void addText(std::uint32_t key, std::string_view text, unsigned kind);

  std::vector<std::string> keys_;
  std::unordered_map<std::string, std::uint32_t> keyIDs_;
  // The distinct sequences of member names, and where each one is.
  std::vector<std::vector<std::uint32_t>> shapes_;
  std::map<std::vector<std::uint32_t>, std::uint32_t> shapeIDs_;
  // Per row: where its members start in data_, and its shape.
  std::vector<std::uint64_t> starts_;
  std::vector<std::uint32_t> rowShapes_;
  // The members' values, each a length (a varint of length * 4 + its kind) and text.
  std::string data_;

  // The row being built.
  std::vector<std::uint32_t> current_;
  std::vector<std::uint32_t> seenIn_;  // per key: the row + 1 that last added it
};

}  // namespace qor::dataformat::common
