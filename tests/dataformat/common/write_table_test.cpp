#include "dataformat/common/write_table.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/json.h"

namespace qor::dataformat::common {
namespace {

std::vector<boost::json::object> rows(const std::string& json) {
  auto v = text::ParseJSON(json);
  EXPECT_TRUE(v.has_value()) << json;
  std::vector<boost::json::object> out;
  if (v)
    for (const auto& row : v->as_array())
      out.push_back(row.as_object());
  return out;
}

TEST(WriteTable, Layout) {
  struct Case {
    std::string name;
    std::vector<Column> columns;
    std::string rows;
    std::string want;
  };
  std::vector<Case> cases = {
      {"no rows", {{"a", "A", "", ""}}, "[]", "(empty)\n"},
      {"no columns", {}, R"([{"a":"x"}])", "(empty)\n"},
      {"labels styled as every table's header, an empty label shows the field",
       {{"taskNo", "工单编号", "", ""},
        {"pageSize", "", "", ""},
        {"op_id", "op id", "", ""},
        {"listType", "List Type", "", ""},
        {"userId", "User ID", "", ""},
        {"x", "fooBar", "", ""},
        {"sn", "产品SN码", "", ""}},
       R"([{"taskNo":"T-1","pageSize":"20","op_id":"x","listType":"a","userId":"b","x":"c",
            "sn":"d"}])",
       "+----------+-----------+-------+-----------+---------+---------+----------+\n"
       "| 工单编号 | PAGE SIZE | OP ID | LIST TYPE | USER ID | FOO BAR | 产品SN码 |\n"
       "+----------+-----------+-------+-----------+---------+---------+----------+\n"
       "| T-1      | 20        | x     | a         | b       | c       | d        |\n"
       "+----------+-----------+-------+-----------+---------+---------+----------+\n"},
      {"two columns with the same label each show their own field",
       {{"taskEstimatedMileage", "预计里程", "", ""}, {"estimatedMileage", "预计里程", "", ""}},
       R"([{"taskEstimatedMileage":"1","estimatedMileage":"2"},
           {"estimatedMileage":"4","taskEstimatedMileage":"3"}])",
       "+----------+----------+\n"
       "| 预计里程 | 预计里程 |\n"
       "+----------+----------+\n"
       "| 1        | 2        |\n"
       "+----------+----------+\n"
       "| 3        | 4        |\n"
       "+----------+----------+\n"},
      {"cells: missing and null empty, text as it stands, other values as cell text",
       {{"s", "", "", ""},
        {"missing", "", "", ""},
        {"null", "", "", ""},
        {"n", "", "", ""},
        {"b", "", "", ""},
        {"o", "", "", ""},
        {"l", "", "", ""}},
       R"([{"s":" x ","null":null,"n":1000000,"b":true,"o":{"b":"y","a":1},"l":[1,"z"]}])",
       "+-----+---------+------+-------+------+--------------+-------+\n"
       "| S   | MISSING | NULL | N     | B    | O            | L     |\n"
       "+-----+---------+------+-------+------+--------------+-------+\n"
       "|  x  |         |      | 1e+06 | true | map[a:1 b:y] | [1 z] |\n"
       "+-----+---------+------+-------+------+--------------+-------+\n"},
      {"multi-line cells",
       {{"d", "描述", "", ""}},
       R"([{"d":"第一行\n第二行"}])",
       "+--------+\n"
       "| 描述   |\n"
       "+--------+\n"
       "| 第一行 |\n"
       "| 第二行 |\n"
       "+--------+\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result r;
    r.Columns = c.columns;
    r.Rows = rows(c.rows);
    r.Page.TotalElements = 99;
    r.RawRows = boost::json::array{1, 2};
    std::ostringstream out;
    auto written = WriteTable(out, r);
    ASSERT_TRUE(written.has_value()) << written.error().message();
    EXPECT_EQ(out.str(), c.want);
  }
}

TEST(WriteTable, Failures) {
  Result r;
  r.Columns = {{"a", "A", "", ""}};
  r.Rows = {{{"a", "x"}}};
  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  auto written = WriteTable(broken, r);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().message(), "write output failed");

  // A value too deep for a cell fails before anything is written.
  boost::json::value deep = 1;
  for (std::size_t i = 0; i <= text::kMaxJSONDepth + 1; ++i)
    deep = boost::json::array{std::move(deep)};
  r.Rows.push_back({{"a", std::move(deep)}});
  std::ostringstream out;
  written = WriteTable(out, r);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace qor::dataformat::common
