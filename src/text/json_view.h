// Reading a JSON text in place: a view of one value inside it, whose arrays and objects are
// walked without building a document. A large answer is written out as YAML or as a table this
// way, with no more memory than its text.
#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace qor::text {

// A value inside a JSON text that ParseJSON accepts. The text is not checked again: check it
// first (CheckJSONText). A view of any other text reads no byte outside it, but what it reads is
// unspecified. A view does not own the text.
struct JSONMember;

class JSONView {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  // An object's member (below).
  using Member = struct JSONMember;

  // A view of nothing, of kind Null.
  JSONView() = default;
  // The value that text holds (white space around it allowed).
  static JSONView Of(std::string_view text);

  Kind kind() const;
  // The value's own text.
  std::string_view raw() const { return raw_; }

  // A Bool: whether it is true.
  bool Boolean() const { return !raw_.empty() && raw_.front() == 't'; }
  // A Number: its value as ParseJSON reads it (text::ReadNumber).
  boost::json::value Number() const;
  // A String: appends its text to out, escapes resolved and every byte that is not valid UTF-8
  // replaced by U+FFFD.
  void AppendText(std::string& out) const;
  std::string Text() const;

  // An Array: its elements in order, for example
  //   JSONView e;
  //   for (JSONView::Elements it(array); it.Next(e);) ...
  class Elements {
   public:
    explicit Elements(const JSONView& array);
    bool Next(JSONView& element);

   private:
    const char* p_;
    const char* end_;
  };

  // An Object: replaces out with its members in order. Of members that repeat a key, the last
  // one's value stays, in the place of the first: the object ParseJSON builds.
  void Members(std::vector<Member>& out) const;

 private:
  explicit JSONView(std::string_view raw) : raw_(raw) {}
  std::string_view raw_;
};

struct JSONMember {
  std::string key;  // as JSONView::Text gives it
  JSONView value;
};

}  // namespace qor::text
