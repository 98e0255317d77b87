/*
 * Checks CSV output at each level: the quoting of one field, lists of JSON objects, formatted
 * views, and the stream that puts a prefix before the first output. Lines end in CRLF, and cells
 * follow the table's text rules.
 */
#include "output/csv.h"

#include <gtest/gtest.h>

#include <sstream>

#include "dataformat/common/write_table.h"
#include "output/prefixed.h"
#include "output/write.h"
#include "text/json.h"

namespace qor::output {
namespace {

TEST(CSV, FieldsQuotedOnlyWhenTheyMustBe) {
  struct Case {
    std::string field, want;
  };
  // A comma, a quote, a CR or an LF forces quotes, and quotes inside are doubled, so a lone quote
  // becomes four. Spaces, tabs and the full-width comma do not.
  std::vector<Case> cases = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"crlf\r\n", "\"crlf\r\n\""},
      {" spaces kept ", " spaces kept "},
      {"中文，全角逗号", "中文，全角逗号"},
      {"tab\there", "tab\there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::string out;
    AppendCSVField(out, c.field);
    EXPECT_EQ(out, c.want);
  }
}

TEST(CSV, ListsOfObjects) {
  struct Case {
    std::string name, json, want;
  };
  // The header is the union of all keys: the first object gives b and a, the second adds c. The
  // second row has no b, so it starts with an empty cell: ",y,true". Two empty objects give three
  // line ends, one for the header and one for each row.
  std::vector<Case> cases = {
      {"keys in first-seen order, missing ones empty",
       R"([{"b":1,"a":"x"},{"c":true,"a":"y"},{"b":2}])", "b,a,c\r\n1,x,\r\n,y,true\r\n2,,\r\n"},
      {"cells by the table cell rules", R"([{"n":1000000,"z":null,"o":{"y":2,"x":1},"l":[1,"a"]}])",
       "n,z,o,l\r\n1e+06,<nil>,map[x:1 y:2],[1 a]\r\n"},
      {"quoting in keys and values", R"([{"a,b":"1,2","q\"":"say \"no\"","nl":"x\ny"}])",
       "\"a,b\",\"q\"\"\",nl\r\n\"1,2\",\"say \"\"no\"\"\",\"x\ny\"\r\n"},
      {"a repeated key keeps its last value", R"([{"a":1,"a":2}])", "a\r\n2\r\n"},
      {"empty list writes nothing", "[]", ""},
      {"empty objects give empty lines", "[{},{}]", "\r\n\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    auto r = WriteCSVFormat(out, text::JSONView::Of(c.json));
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(out.str(), c.want);
  }
}

TEST(CSV, OtherShapesFailWritingNothing) {
  struct Case {
    std::string json, wantTail;
  };
  // The message names the first element that is not an object, counting from 0.
  std::vector<Case> cases = {
      {R"({"a":1})", "this output is an object"},
      {R"("text")", "this output is a string"},
      {"42", "this output is a number"},
      {"null", "this output is null"},
      {R"([{"a":1},2])", "this output is a list holding a number at index 1"},
      {R"([[1]])", "this output is a list holding a list at index 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::ostringstream out;
    auto r = Write(out, "csv", text::ParseJSON(c.json).value());
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(),
              "-o csv needs a list of objects or a formatted view, and " + c.wantTail);
    // In the case with index 1 the first object is valid, and still nothing may come out, so a bad
    // list never leaves half a file.
    EXPECT_EQ(out.str(), "");
  }
}

TEST(CSV, LargeIntegersStayAsTheTableShowsThem) {
  std::ostringstream out;
  // The number is 2^53 + 1, which a double cannot hold, so it is rounded to the even neighbour
  // ending in 992.
  ASSERT_TRUE(Write(out, "csv", text::ParseJSON(R"([{"id":9007199254740993}])").value()));
  EXPECT_EQ(out.str(), "id\r\n9.007199254740992e+15\r\n");
}

TEST(CSV, FormattedViewsByColumnLabels) {
  dataformat::common::Result view;
  // The second column has no label, so its field name is used in the header.
  view.Columns = {
      {.Field = "id", .Label = "编号"}, {.Field = "name"}, {.Field = "n", .Label = "N"}};
  view.Rows.push_back({{"id", "1"}, {"name", "a,b"}, {"n", 1000000}});
  // Cells are placed by column, not by their order in the row. The null id and the missing n both
  // print as empty, unlike the <nil> of a plain list.
  view.Rows.push_back({{"name", "x"}, {"id", nullptr}});
  std::ostringstream out;
  ASSERT_TRUE(dataformat::common::WriteCSV(out, view));
  EXPECT_EQ(out.str(), "编号,name,N\r\n1,\"a,b\",1e+06\r\n,x,\r\n");

  // A view knows its columns, so the header remains without rows, whereas an empty JSON list
  // writes nothing.
  view.Rows.clear();
  std::ostringstream header;
  ASSERT_TRUE(dataformat::common::WriteCSV(header, view));
  EXPECT_EQ(header.str(), "编号,name,N\r\n");
}

TEST(PrefixedStream, PrefixOnlyBeforeOutput) {
  std::ostringstream none;
  {
    // Nothing is written to the stream, so finishing it must not leave a lone prefix behind.
    PrefixedStream s(none, kUTF8BOM);
    s.FinishInto(none);
  }
  EXPECT_EQ(none.str(), "");

  std::ostringstream some;
  PrefixedStream s(some, kUTF8BOM);
  // Three separate writes still get a single prefix.
  s << "a," << 'b' << "\r\n";
  s.FinishInto(some);
  // The literal is split because a hex escape takes in all hex digits that follow, and the "a"
  // would be read as part of it.
  EXPECT_EQ(some.str(),
            "\xEF\xBB\xBF"
            "a,b\r\n");
  EXPECT_TRUE(some.good());
}

}  // namespace
}  // namespace qor::output
