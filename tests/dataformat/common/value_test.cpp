/*
 * Fixes how JSON values turn into text with String, into a 64-bit integer with Int, and into a
 * plain JSON value with DecodeGeneric. Where no integer can be given, Int answers nullopt, while
 * DecodeGeneric returns an error with a message. The tables start from JSON text, so they also
 * depend on ParseJSON keeping numbers it cannot hold as their literal. Such literals are built
 * directly in separate tests.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dataformat/common/decode.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_text.h"
#include "text/json.h"
#include "text/json_number.h"

namespace qor::dataformat::common {
namespace {

boost::json::value parse(const std::string& json) {
  auto v = text::ParseJSON(json);
  EXPECT_TRUE(v.has_value()) << json;
  return v ? *v : boost::json::value();
}

TEST(String, Forms) {
  struct Case {
    std::string json, want;
  };
  std::vector<Case> cases = {
      {"null", ""},
      {R"("  x y \n")", "x y"},
      {R"("\u3000中文\u00a0")", "中文"},
      {"true", "true"},
      {"false", "false"},
      {"3.0", "3"},
      {"-0.0", "0"},
      {"2.5", "2.5"},
      {"-7.25", "-7.25"},
      {"0.1", "0.1"},
      {"1.7e12", "1700000000000"},
      {"1e20", "100000000000000000000"},
      {"1e-7", "0.0000001"},
      {"-42", "-42"},
      {"9007199254740993", "9007199254740993"},
      {"18446744073709551615", "18446744073709551615"},
      // Kept as their literal: beyond 64 bits, beyond the range of a double.
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"1e400", "1e400"},
      {R"([1, "", "x"])", "1,x"},
      {R"([[1, 2], {"a": 1}, null, " y "])", R"(1,2,{"a":1},y)"},
      {"[]", ""},
      {R"({"b": 1, "a": "<x>", "c": {"z": 2.0, "y": [true]}})",
       R"({"a":"\u003cx\u003e","b":1,"c":{"y":[true],"z":2}})"},
      {"{}", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(String(parse(c.json)), c.want);
  }
}

TEST(String, KeptLiteralStandsUnchanged) {
  // The final zero survives, where a parsed double would print 12.5. In the same way "-0" keeps
  // the sign that -0.0 loses.
  EXPECT_EQ(String(text::KeepNumberLiteral("12.50")), "12.50");
  EXPECT_EQ(String(text::KeepNumberLiteral("-0")), "-0");
}

TEST(String, DeepObjectFallsBackToItsText) {
  boost::json::value deep = 1;
  // i starts at 0 and the limit is included, so this wraps kMaxJSONDepth + 2 times and ends beyond
  // the depth limit.
  for (std::size_t i = 0; i <= text::kMaxJSONDepth + 1; ++i) {
    boost::json::object wrap;
    // Moving hands over the nested value; a copy would walk through all levels in each round.
    wrap["k"] = std::move(deep);
    deep = std::move(wrap);
  }
  std::string got = String(deep);
  EXPECT_TRUE(got.starts_with(R"({"k":{"k":)")) << got.substr(0, 40);
}

TEST(Int, Forms) {
  struct Case {
    std::string json;
    std::optional<std::int64_t> want;
  };
  // Strings must be whole decimal integers with at most one sign, so "12.5" and "1e3" are refused.
  // Numbers are cut toward zero instead: -7.9 gives -7. Values outside the 64-bit range give
  // nullopt and are not clamped, as 9223372036854775808, one above the maximum, shows in both
  // forms.
  std::vector<Case> cases = {
      {"12", 12},
      {R"("12")", 12},
      {R"("  12 ")", 12},
      {R"("+12")", 12},
      {R"("-0123")", -123},
      {R"("12.5")", std::nullopt},
      {R"("1e3")", std::nullopt},
      {R"("")", std::nullopt},
      {R"("abc")", std::nullopt},
      {R"("+-5")", std::nullopt},
      {R"("- 5")", std::nullopt},
      {R"("9223372036854775808")", std::nullopt},
      {"7.9", 7},
      {"-7.9", -7},
      {"3.0", 3},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"1e20", std::nullopt},
      {"123456789012345678901234567890", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"[1]", std::nullopt},
      {R"({"a":1})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(Int(parse(c.json)), c.want);
  }
}

TEST(Int, KeptLiteralIsReadAsDecimal) {
  EXPECT_EQ(Int(text::KeepNumberLiteral("42")), 42);
  // A kept literal follows the rules for strings; as a parsed double, 12.5 would be cut to 12.
  EXPECT_EQ(Int(text::KeepNumberLiteral("12.5")), std::nullopt);
}

TEST(DecodeGeneric, RawText) {
  // Empty text is a null value and no error, unlike the text of blanks further down.
  auto empty = DecodeGeneric("");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->is_null());

  auto v = DecodeGeneric(std::string(R"({"id":9007199254740993,"price":12.5,"n":[1]})"));
  ASSERT_TRUE(v.has_value());
  // This id is 2^53 + 1, so it is exact only when it never passes through a double.
  EXPECT_EQ(v->at("id").as_int64(), 9007199254740993);
  EXPECT_EQ(v->at("price").as_double(), 12.5);
  EXPECT_EQ(v->at("n").as_array().size(), 1u);

  for (std::string bad : {"{", "not json", "  "}) {
    SCOPED_TRACE(bad);
    auto got = DecodeGeneric(bad);
    auto want = text::ParseJSON(bad);
    ASSERT_FALSE(got.has_value());
    ASSERT_FALSE(want.has_value());
    // The parser's message must arrive unchanged, without added context.
    EXPECT_EQ(got.error().message(), want.error().message());
  }
}

TEST(DecodeGeneric, Value) {
  boost::json::object o;
  // The largest unsigned 64-bit value, which does not fit into int64.
  o["id"] = std::uint64_t{18446744073709551615u};
  o["d"] = 3.0;
  // The byte 0xff is not valid UTF-8. It comes back as the replacement character U+FFFD, the bytes
  // EF BF BD.
  o["s"] = "a\xff";
  auto v = DecodeGeneric(boost::json::value(o));
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->at("id").as_uint64(), 18446744073709551615u);
  // A whole double stays a double here, although String would print it as 3.
  EXPECT_TRUE(v->at("d").is_double());
  EXPECT_EQ(v->at("s").as_string(), "a\xEF\xBF\xBD");

  // JSON has no form for NaN, so the value is refused instead of turning into null.
  auto nan = DecodeGeneric(boost::json::value(std::nan("")));
  ASSERT_FALSE(nan.has_value());
  EXPECT_EQ(nan.error().message(), "json: unsupported value: NaN");
}

}  // namespace
}  // namespace qor::dataformat::common
