/*
 * Reads JSON text through a view and holds the result against what the parser makes of the same
 * text. One test rebuilds the document from the view alone, going down through elements and
 * members, and compares both sides as compact text, so member order counts as well. The other
 * checks which stretch of the source each view covers.
 */
#include "text/json_view.h"

#include <gtest/gtest.h>

#include "text/json.h"

namespace qor::text {
namespace {

// The document a view describes, built through the view alone.
boost::json::value build(const JSONView& v) {
  switch (v.kind()) {
    case JSONView::Kind::Null:
      return nullptr;
    case JSONView::Kind::Bool:
      return v.Boolean();
    case JSONView::Kind::Number:
      return v.Number();
    case JSONView::Kind::String:
      return boost::json::string(v.Text());
    case JSONView::Kind::Array: {
      boost::json::array a;
      JSONView e;
      // Next fills the same e on each turn and returns false at the end; build has finished with e
      // before it is overwritten.
      for (JSONView::Elements it(v); it.Next(e);)
        a.push_back(build(e));
      return a;
    }
    case JSONView::Kind::Object: {
      boost::json::object o;
      std::vector<JSONView::Member> members;
      v.Members(members);
      // A new key goes to the end of a Boost.JSON object, so the result keeps the order in which
      // Members listed them.
      for (const auto& m : members)
        o[m.key] = build(m.value);
      return o;
    }
  }
  return nullptr;
}

// A view reads every text as ParseJSON does (with invalid UTF-8 as U+FFFD): the same values,
// object members in the same places, the same choice among repeated keys.
TEST(JSONView, ReadsWhatParseJSONReads) {
  std::vector<std::string> inputs = {
      "null",
      " true ",
      "false",
      "-0",
      "[1, -2.5e3, 18446744073709551615, -9223372036854775808, 1e400, 123456789012345678901]",
      R"({"b":1,"a":{"d":[{"z":null,"y":true}],"c":false},"中":"文","A":[]})",
      R"({"a":1,"b":2,"a":3})",
      R"({"k":{"x":1,"y":[],"x":{"q":2},"z":0,"x":"last"}})",
      R"( { "sp" : [ 1 , { } , [ ] , "x" ] } )",
      R"({"esc":"\"\\\/\b\f\n\r\t\u0001\u2028\u0085<>&\ud83d\ude00","k\u0000":1,"q\"":2})",
      "{\"bad\":\"a\xff\xfe\xc3(\",\"\xff\":1}",
      R"(["\\", "\\\"", "a\\\\\"b", ""])",
  };
  for (const auto& in : inputs) {
    SCOPED_TRACE(in);
    // The text is parsed, encoded and parsed again because encoding is the step that turns invalid
    // UTF-8 into U+FFFD.
    auto want = ParseJSON(*EncodeJSON(*ParseJSON(in), {.indent = 0}));
    ASSERT_TRUE(want.has_value());
    EXPECT_EQ(*EncodeJSON(build(JSONView::Of(in)), {.indent = 0}),
              *EncodeJSON(*want, {.indent = 0}));
  }
}

TEST(JSONView, Spans) {
  auto v = JSONView::Of(R"(  {"a" : [1, "x]"] , "b":{"c":"}"}}  )");
  EXPECT_EQ(v.kind(), JSONView::Kind::Object);
  // The span drops the outer spaces but keeps the inner ones. The ] in "x]" and the } in "}" are
  // string content and must not end a span early.
  EXPECT_EQ(v.raw(), R"({"a" : [1, "x]"] , "b":{"c":"}"}})");
  std::vector<JSONView::Member> members;
  v.Members(members);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].key, "a");
  EXPECT_EQ(members[0].value.raw(), R"([1, "x]"])");
  EXPECT_EQ(members[1].value.raw(), R"({"c":"}"})");
}

}  // namespace
}  // namespace qor::text
