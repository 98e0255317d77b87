#include "text/json.h"

#include <gtest/gtest.h>

namespace qor::text {
namespace {

TEST(JSON, RoundTripKeepsLargeIntegersAndOrder) {
  std::string in =
      R"({"z":9007199254740993,"a":[18446744073709551615,-9223372036854775808,1.5],"m":{}})";
  auto v = ParseJSON(in);
  ASSERT_TRUE(v.has_value()) << v.error().message();
  auto out = EncodeJSON(*v, {.indent = 0});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, in);
}

TEST(JSON, DoublesReadAsTheNearestValue) {
  // Each reads back as the double nearest to its text and is written as that double's shortest
  // text; Boost.JSON's own reading of the first two is off in the last place.
  struct Case {
    std::string in, want;
  };
  std::vector<Case> cases = {
      {"1.8446744070937513e+34", "1.8446744070937513e+34"},
      {"8.988465674311579e307", "8.988465674311579e+307"},
      {"18446744070937514467440709375517890", "1.8446744070937516e+34"},
      {"0.1", "0.1"},
      {"-2.5E-3", "-0.0025"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto v = ParseJSON(c.in);
    ASSERT_TRUE(v.has_value()) << v.error().message();
    EXPECT_EQ(EncodeJSON(*v, {.indent = 0}).value(), c.want);
  }
}

TEST(JSON, WriterForms) {
  struct Case {
    std::string in;
    JSONStyle style;
    std::string want;
  };
  std::vector<Case> cases = {
      {R"({"a":[1,{"b":null}],"c":[],"d":{}})",
       {},
       "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"c\": [],\n  \"d\": "
       "{}\n}"},
      {R"("<a>&")", {}, R"("<a>&")"},
      {R"("<a>&")", {.indent = 0, .escapeHTML = true}, R"("\u003ca\u003e\u0026")"},
      {"\"\\u2028\\u0001\\n\"", {}, R"("\u2028\u0001\n")"},
      {"1e21", {}, "1e+21"},
      {"1e20", {}, "100000000000000000000"},
      {"0.000001", {}, "0.000001"},
      {"0.0000001", {}, "1e-7"},
      {"12.5", {}, "12.5"},
      {"1.0", {}, "1"},
      {"\"中文\"", {}, "\"中文\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto v = ParseJSON(c.in);
    ASSERT_TRUE(v.has_value()) << v.error().message();
    auto out = EncodeJSON(*v, c.style);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, c.want);
  }
}

TEST(JSON, InvalidUTF8IsReplaced) {
  boost::json::value v = boost::json::string(
      "a\xff"
      "b");
  EXPECT_EQ(*EncodeJSON(v), "\"a\\ufffdb\"");
}

TEST(JSON, ParseErrorsAndDepth) {
  EXPECT_FALSE(ParseJSON("").has_value());
  EXPECT_FALSE(ParseJSON("{\"a\":").has_value());
  EXPECT_FALSE(ParseJSON("<html>").has_value());
  std::string deep(100000, '[');
  auto r = ParseJSON(deep + std::string(100000, ']'));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "document nested too deeply");
  std::string ok(1000, '[');
  EXPECT_TRUE(ParseJSON(ok + std::string(1000, ']')).has_value());
}

TEST(JSON, NaNFailsAndWritesNothing) {
  std::string out = "x";
  EXPECT_FALSE(AppendJSON(out, boost::json::value(std::nan(""))).has_value());
  EXPECT_EQ(out, "x");
}

TEST(JSON, SortedKeys) {
  auto v = ParseJSON(R"({"b":1,"a":{"d":1,"c":[{"f":1,"e":2}]}})");
  EXPECT_EQ(*EncodeJSON(SortedKeys(*v), {.indent = 0}),
            R"({"a":{"c":[{"e":2,"f":1}],"d":1},"b":1})");
}

}  // namespace
}  // namespace qor::text
