// FormatPlainText, FormatDuration, FormatJoin, FormatJoinMapField and FormatDisplayName.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataformat/common/display_name.h"
#include "dataformat/common/duration.h"
#include "dataformat/common/join.h"
#include "dataformat/common/plain_text.h"
#include "text/json.h"

namespace qor::dataformat::common {
namespace {

boost::json::value parse(const std::string& json) {
  auto v = text::ParseJSON(json);
  EXPECT_TRUE(v.has_value()) << json;
  return v ? *v : boost::json::value();
}

// Wraps text as it stands, so markup with quotes or line breaks needs no JSON escaping, unlike
// text given to parse.
boost::json::value str(const std::string& s) {
  return boost::json::value(s);
}

TEST(FormatPlainText, Forms) {
  struct Case {
    boost::json::value in;
    std::string want;
  };
  // Tags go before entities are decoded, so the <b> made from "&lt;b&gt;" stays. Decoding "&amp;"
  // first turns "&amp;lt;" into "&lt;" and then into "<", but "&amp;amp;" loses just one level and
  // ends as "&amp;". "&nbsp;" becomes a plain blank.
  std::vector<Case> cases = {
      {nullptr, ""},
      {str(""), ""},
      {str("a<br>b"), "a\nb"},
      {str("a<br/>b<br />c"), "a\nb\nc"},
      {str("<p>x&nbsp;&amp;&nbsp;y</p>"), "x & y"},
      {str("&amp;lt;"), "<"},
      {str("&lt;b&gt; &amp;amp;"), "<b> &amp;"},
      // Only lower-case break tags make lines; any other tag goes.
      {str("a<BR>b<Br/>c"), "abc"},
      {str("<div class=\"x\">\n  <span>中文</span>\n</div>"), "中文"},
      // The tag expression: "<>" is no tag, a tag runs to the first '>' after its '<'.
      {str("a<>b"), "a<>b"},
      {str("a <b >c"), "a c"},
      {str("1 < 2 and 3 > 2"), "1  2"},
      {str("x<a<b>y"), "xy"},
      {str("x<unclosed"), "x<unclosed"},
      {str("<>a>"), "<>a>"},
      {str("  <p> padded </p>  "), "padded"},
      {parse("12.5"), "12.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(boost::json::serialize(c.in));
    EXPECT_EQ(FormatPlainText(c.in), c.want);
  }
}

TEST(FormatDuration, Forms) {
  struct Case {
    std::string json, want;
  };
  // Seconds are rounded up to whole minutes and then split: 3601 gives 61 minutes, so one hour and
  // one minute, and 3599 gives 60, so one hour and zero minutes. The largest 64-bit value shows
  // that rounding up must not overflow. 5400.9 is cut to 5400 first, otherwise it would give 91
  // minutes. Text that is no number is returned trimmed.
  std::vector<Case> cases = {
      {"0", ""},
      {"-5", ""},
      {"1", "1分钟"},
      {"59", "1分钟"},
      {"60", "1分钟"},
      {"61", "2分钟"},
      {"300", "5分钟"},
      {"3599", "1小时0分钟"},
      {"3600", "1小时0分钟"},
      {"3601", "1小时1分钟"},
      {"5400", "1小时30分钟"},
      {"7199", "2小时0分钟"},
      {"90061", "25小时2分钟"},
      {"9223372036854775807", "2562047788015215小时31分钟"},
      {R"("5400")", "1小时30分钟"},
      {"5400.9", "1小时30分钟"},
      {R"("abc")", "abc"},
      {R"(" 约2小时 ")", "约2小时"},
      {R"("")", ""},
      {"null", ""},
      {"true", "true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(FormatDuration(parse(c.json)), c.want);
  }
}

TEST(FormatJoin, Forms) {
  struct Case {
    std::string json, separator, want;
  };
  // Elements whose text is empty are skipped together with their separator, so no two separators
  // meet. The separator applies to the outer list only: ["x", "y"] inside it is still joined by a
  // comma when "|" is asked for.
  std::vector<Case> cases = {
      {"[]", ",", ""},
      {R"(["a", "", " b ", null, 3.0, true])", ", ", "a, b, 3, true"},
      {R"(["", null])", ",", ""},
      {R"([["x", "y"], {"k": 1}])", "|", R"(x,y|{"k":1})"},
      {R"(["a", "b"])", "", "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // as_array throws for any other kind of value, so each json text in the table must be an
    // array.
    EXPECT_EQ(FormatJoin(parse(c.json).as_array(), c.separator), c.want);
  }
}

TEST(FormatJoinMapField, Forms) {
  struct Case {
    std::string json, key, separator, want;
  };
  // Only objects directly in the list count. The string "skip" and the inner array around {"name":
  // "C"} add nothing, and neither does an object whose name is empty or missing. A value that is
  // itself a list is joined by commas, giving "p,q".
  std::vector<Case> cases = {
      {"[]", "name", ",", ""},
      {R"([{"name": "A"}, "skip", {"name": ""}, {"other": "x"}, {"name": 7}, [{"name": "C"}]])",
       "name", "、", "A、7"},
      {R"([{"name": {"n": 1}}, {"name": [" p ", "q"]}])", "name", ";", R"({"n":1};p,q)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(FormatJoinMapField(parse(c.json).as_array(), c.key, c.separator), c.want);
  }
}

TEST(FormatDisplayName, Forms) {
  struct Case {
    std::string json, want;
  };
  // displayName wins wherever it stands in the object, and an empty name gives way to label. Lists
  // are followed into their inner lists and joined by commas; null and objects without a usable
  // name leave no gap, so [null, "x", [{"label": "y"}], 3] gives "x,y,3".
  std::vector<Case> cases = {
      {"null", ""},
      {R"({"name": "", "label": "L"})", "L"},
      {R"({"text": "T", "label": "L", "name": "N", "displayName": "D"})", "D"},
      {R"({"name": " N "})", "N"},
      {R"({"id": 1})", ""},
      {"{}", ""},
      {R"([{"displayName": "A"}, {"name": "B"}, {}])", "A,B"},
      {R"([null, "x", [{"label": "y"}], 3])", "x,y,3"},
      {"[]", ""},
      {R"(" 张三 ")", "张三"},
      {"12", "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(FormatDisplayName(parse(c.json)), c.want);
  }
}

}  // namespace
}  // namespace qor::dataformat::common
