/*
 * Checks list rows drawn as a bordered text table, views written row by row as JSON or YAML, and
 * rows stored in a RowList. The table cases compare complete output, so borders, widths and header
 * styling are all fixed. The JSON and YAML cases take output::Write on the whole converted view as
 * their reference and demand identical text. rows() turns the JSON text of a case into the objects
 * that are loaded into a view.
 */
#include "dataformat/common/write_table.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/write.h"
#include "text/json.h"

namespace qor::dataformat::common {
namespace {

// The text must be an array of objects: as_array and as_object throw on another kind, so a badly
// written case fails instead of losing rows. Text that does not parse is reported and gives no
// rows.
std::vector<boost::json::object> rows(const std::string& json) {
  auto v = text::ParseJSON(json);
  EXPECT_TRUE(v.has_value()) << json;
  std::vector<boost::json::object> out;
  if (v)
    for (const auto& row : v->as_array())
      out.push_back(row.as_object());
  return out;
}

// Column widths follow the display width, where a Chinese character takes two places: 工单编号 fills
// eight, so T-1 is padded with five spaces to line up.
TEST(WriteTable, Layout) {
  struct Case {
    std::string name;
    std::vector<Column> columns;
    std::string rows;
    std::string want;
  };
  // Header words are split where the case changes and then put in capitals, so fooBar becomes FOO
  // BAR and pageSize, which has no label, becomes PAGE SIZE; 产品SN码 stays in one piece. In cells
  // the number 1000000 shows as 1e+06, and an object shows its keys sorted, as map[a:1 b:y]. A
  // border line separates rows, but not the lines within one cell.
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
    ListView r;
    r.Columns = c.columns;
    r.Rows = rows(c.rows);
    // Neither the total nor the raw rows belong in a table. They are set to values that no
    // expected text contains, so the comparison fails if either leaks in.
    r.Page.TotalElements = 99;
    r.RawRows = boost::json::array{1, 2};
    std::ostringstream out;
    auto written = WriteTable(out, r);
    ASSERT_TRUE(written.has_value()) << written.error().message();
    EXPECT_EQ(out.str(), c.want);
  }
}

TEST(WriteTable, Failures) {
  ListView r;
  r.Columns = {{"a", "A", "", ""}};
  r.Rows = {{{"a", "x"}}};
  std::ostringstream broken;
  // With badbit set, insertions into the stream fail, which stands for an output that can no
  // longer be written.
  broken.setstate(std::ios::badbit);
  auto written = WriteTable(broken, r);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().message(), "write output failed");

  // A value too deep for a cell fails before anything is written.
  boost::json::value deep = 1;
  // The loop runs kMaxJSONDepth + 2 times, so the arrays go two levels past the limit. Were the
  // limit 3, i would run from 0 to 4 and wrap five arrays around the 1.
  for (std::size_t i = 0; i <= text::kMaxJSONDepth + 1; ++i)
    deep = boost::json::array{std::move(deep)};
  // The printable row stays in front of the deep one, so the empty output below proves that not
  // even the header or that first row was written.
  r.Rows.push_back({{"a", std::move(deep)}});
  std::ostringstream out;
  written = WriteTable(out, r);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(out.str(), "");
}

// Written row by row, a view reads as the document of the whole view written at once, in every
// format that shows it as a document.
TEST(WriteJSONAndYAML, SameTextAsTheWholeDocument) {
  struct Case {
    std::string name;
    std::string rows;
    bool raw;
  };
  // Rows need not match the columns: d has no column and one row is empty. 18446744073709551617 is
  // 2^64 + 1, too large for a 64-bit integer, and both writers must print it alike.
  std::vector<Case> cases = {
      {"no rows", "[]", false},
      {"rows of strings", R"([{"a":"x","b":"<&>"},{"a":"","b":"第二"}])", false},
      {"rows of other values",
       R"([{"a":1,"b":[1,{"c":null}],"d":{"e":1.5,"f":18446744073709551617}},{},{"a":true}])",
       false},
      {"with raw rows", R"([{"a":"x"}])", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListView r;
    r.Columns = {{"a", "A", "text", ""}, {"b", "", "", "system"}};
    r.Rows = rows(c.rows);
    r.Page = {.Page = 2, .PageSize = 10, .TotalElements = 99, .TotalPages = 10};
    if (c.raw) r.RawRows = text::ParseJSON(R"([{"id":1,"html":"<b>"}])").value();
    // The view is converted once and r is left as it was, so both paths start from the same data
    // in each of the three formats.
    const boost::json::value whole = boost::json::value_from(r);
    for (const char* format : {"json", "raw", "yaml"}) {
      SCOPED_TRACE(format);
      std::ostringstream want;
      ASSERT_TRUE(output::Write(want, format, whole).has_value());
      std::ostringstream got;
      if (std::string_view(format) == "yaml") {
        ASSERT_TRUE(WriteYAML(got, r).has_value());
      } else {
        text::JSONStyle style;
        // The default style has to match the json format, and these two settings the raw one. If
        // either format changes its indentation or escaping, the style given here must follow.
        if (std::string_view(format) == "raw") style = {.indent = 0, .escapeHTML = true};
        ASSERT_TRUE(WriteJSON(got, r, style).has_value());
      }
      EXPECT_EQ(got.str(), want.str());
    }
  }
}

// The compact rows read back as they were put in: names in their order, the first of a repeated
// name, values of every kind, rows of different shapes.
TEST(RowList, KeepsRowsAsTheyWere) {
  RowList list;
  list.push_back(boost::json::object{{"a", "x"}, {"b", 1}});
  // A row can also be added in steps between BeginRow and EndRow. This one names b twice, and
  // reading it back gives b as the empty text followed by a as null; the second b is gone.
  list.BeginRow();
  list.AddString("b", "");
  list.Add("a", boost::json::value(nullptr));
  list.AddString("b", "second value of b");
  list.EndRow();
  // This repeats row 0 after a row of another shape, and must read back equal to it.
  list.push_back(text::ParseJSON(R"({"a":"x","b":1})").value().as_object());
  list.push_back(boost::json::object{});
  // The text is longer than 65535 characters, so a length held in 16 bits would cut it short.
  // 1e400 is beyond the range of a double and must come back as the same literal.
  std::string big(70000, 'z');
  list.push_back(boost::json::object{{"big", big}, {"n", text::ParseJSON("1e400").value()}});
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0], (boost::json::object{{"a", "x"}, {"b", 1}}));
  EXPECT_EQ(text::EncodeJSON(list[1], {.indent = 0}).value(), R"({"b":"","a":null})");
  EXPECT_EQ(list[2], list[0]);
  EXPECT_TRUE(list[3].empty());
  EXPECT_EQ(text::EncodeJSON(list[4], {.indent = 0}).value(),
            R"({"big":")" + big + R"(","n":1e400})");
  RowList picked;
  // Rows are copied by index and in any order, so picked[0] is row 4 of list and picked[1] is row
  // 1.
  picked.AppendFrom(list, 4);
  picked.AppendFrom(list, 1);
  EXPECT_EQ(text::EncodeJSON(picked[0]).value(), text::EncodeJSON(list[4]).value());
  EXPECT_EQ(picked[1], list[1]);
  // Two lists filled by the same steps compare equal, and one more row is enough to make them
  // differ.
  RowList again;
  again.AppendFrom(list, 4);
  again.AppendFrom(list, 1);
  EXPECT_EQ(again, picked);
  again.AppendFrom(list, 0);
  EXPECT_NE(again, picked);
  // The array has one element per row, the empty object included, and the copying above has taken
  // nothing out of list.
  EXPECT_EQ(list.ToArray().size(), 5u);
}

}  // namespace
}  // namespace qor::dataformat::common
