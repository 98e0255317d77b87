/*
 * Checks the text CellText gives a parsed JSON value: strings bare, objects as map[...] with their
 * keys in sorted order, lists in brackets with spaces between the items. Each input goes through
 * text::ParseJSON first, so a failure there stops the test before CellText is reached. Too much
 * nesting is reported as an error rather than as shortened text.
 */
#include "output/cell.h"

#include <gtest/gtest.h>

#include "text/json.h"

namespace qor::output {
namespace {

TEST(CellText, Forms) {
  struct Case {
    std::string json, want;
  };
  std::vector<Case> cases = {
      {R"("text")", "text"},
      {R"("")", ""},
      {"true", "true"},
      {"false", "false"},
      {"null", "<nil>"},
      {"1000000", "1e+06"},
      {"100000", "100000"},
      {"12.5", "12.5"},
      {"0.00001", "1e-05"},
      {"-3", "-3"},
      {"1700000000123", "1.700000000123e+12"},
      {"18446744073709551615", "1.8446744073709551615e+19"},
      {"9007199254740993", "9.007199254740993e+15"},
      {"9007199254740992", "9.007199254740992e+15"},
      {"1e400", "1e+400"},
      {"12.50", "12.5"},
      {R"({"b":"x","a":1})", "map[a:1 b:x]"},
      {R"({})", "map[]"},
      {R"([1,"two",null,[true]])", "[1 two <nil> [true]]"},
      {R"([])", "[]"},
      {R"({"z":{"y":[1000000]}})", "map[z:map[y:[1e+06]]]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto v = text::ParseJSON(c.json);
    ASSERT_TRUE(v.has_value());
    auto got = CellText(*v);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want);
  }
}

TEST(CellText, DepthIsBounded) {
  boost::json::value deep = 1;
  // Counting from 0 through kMaxJSONDepth + 1 makes kMaxJSONDepth + 2 wraps, so the value is past
  // the limit.
  for (std::size_t i = 0; i <= text::kMaxJSONDepth + 1; ++i) {
    boost::json::object wrap;
    wrap["k"] = std::move(deep);
    deep = std::move(wrap);
  }
  auto got = CellText(deep);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message(), "cell value nested too deeply");
}

}  // namespace
}  // namespace qor::output
