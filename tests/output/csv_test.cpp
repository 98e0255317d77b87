/*
 * Checks the CSV output from single fields up to whole tables. Text takes two ways in:
 * WriteCSVFormat reads the JSON text itself through a JSONView, while Write takes a parsed
 * document, and both have to give the same cells. Formatted views go through
 * dataformat::common::WriteCSV, where a CSVStyle decides on the formula guard and the escaping of
 * control characters. The last test covers PrefixedStream, which puts a byte order mark before
 * output that turns out not to be empty.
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
  // A comma, a double quote, a CR or an LF forces quotes, and an inner quote is doubled. Spaces at
  // the ends, a tab and the full-width comma do not, since none of them separates fields or
  // records here.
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
  // The header is the union of the keys of all rows, so the rows must be gone through before the
  // first record can be written: in the first case c appears in the second object, yet the first
  // record already has an empty field for it. Two empty objects give three bare line ends, one for
  // the header and one for each row.
  std::vector<Case> cases = {
      {"keys in first-seen order, missing ones empty",
       R"([{"b":1,"a":"x"},{"c":true,"a":"y"},{"b":2}])", "b,a,c\r\n1,x,\r\n,y,true\r\n2,,\r\n"},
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
  // The message names the first element that does not fit. In the list with an object at index 0
  // and a number at index 1, the good object must not be written before the bad element is found,
  // or the empty output checked below would not hold.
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
    EXPECT_EQ(out.str(), "");
  }
}

// A cell holds what a spreadsheet or script reads back as the same value: numbers exactly as the
// service wrote them (never the neighbouring double, never an exponent form), lists and objects
// as compact JSON.
TEST(CSV, CellsAreTheValuesExactly) {
  struct Case {
    std::string value, cell;
  };
  std::vector<Case> cases = {
      {"9007199254740999", "9007199254740999"},
      {"9007199254740993", "9007199254740993"},
      {"1704067200989", "1704067200989"},
      {"1000000", "1000000"},
      {"12.5", "12.5"},
      {"12.50", "12.50"},
      {"-0.00001", "-0.00001"},
      {"1e400", "1e400"},
      {"18446744073709551617", "18446744073709551617"},
      {"true", "true"},
      {"null", ""},
      {R"("x")", "x"},
      {R"("\u4e2d\n")", "\"中\n\""},
      {R"([1, "a b", 9007199254740993])", R"("[1,""a b"",9007199254740993]")"},
      {R"({ "y" : 2 , "x" : {"z": [ ] } })", R"("{""y"":2,""x"":{""z"":[]}}")"},
      {R"(["\u003ca\u003e \u0026", "<b>"])", R"("[""<a> &"",""<b>""]")"},
      {R"([])", "[]"},
      {R"({})", "{}"},
      {"[\"\\\" ,\"]", R"("[""\"" ,""]")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // One object with the single key v makes the output a header line and one record, so that
    // whatever stands between them and the last line end is the cell.
    std::string json = R"([{"v":)" + c.value + "}]";
    std::ostringstream viewed;
    ASSERT_TRUE(WriteCSVFormat(viewed, text::JSONView::Of(json)));
    EXPECT_EQ(viewed.str(), "v\r\n" + c.cell + "\r\n");
    // A document holds the same values (12.50 as the double 12.5) and writes the same cells.
    if (c.value == "12.50") continue;
    // The cells from the parsed document are compared with those from the text, so a number such
    // as 9007199254740993, which a double cannot hold, has to survive parsing as well.
    std::ostringstream built;
    auto doc = text::ParseJSON(json);
    ASSERT_TRUE(doc.has_value()) << doc.error().message();
    ASSERT_TRUE(Write(built, "csv", *doc));
    EXPECT_EQ(built.str(), viewed.str());
  }
}

TEST(CSV, FormattedViewsByColumnLabels) {
  dataformat::common::ListView view;
  // A column without a Label is headed by its Field, as name is here.
  view.Columns = {
      {.Field = "id", .Label = "编号"}, {.Field = "name"}, {.Field = "n", .Label = "N"}};
  // Cells are found by field name, not by position: the second row lists name before id and still
  // lands in the right columns. Its null id and its missing n both come out as empty fields.
  view.Rows.push_back({{"id", "1"}, {"name", "a,b"}, {"n", 1000000}});
  view.Rows.push_back({{"name", "x"}, {"id", nullptr}});
  view.Rows.push_back(
      {{"id", 9007199254740999}, {"name", boost::json::array{"a", 1}}, {"n", 12.5}});
  std::ostringstream out;
  ASSERT_TRUE(dataformat::common::WriteCSV(out, view));
  EXPECT_EQ(
      out.str(),
      "编号,name,N\r\n1,\"a,b\",1000000\r\n,x,\r\n9007199254740999,\"[\"\"a\"\",1]\",12.5\r\n");

  // With the columns known, a view without rows still writes its header, unlike an empty JSON
  // list, which writes nothing.
  view.Rows.clear();
  std::ostringstream header;
  ASSERT_TRUE(dataformat::common::WriteCSV(header, view));
  EXPECT_EQ(header.str(), "编号,name,N\r\n");
}

TEST(CSV, FormulaGuard) {
  struct Case {
    std::string text;
    bool guarded;
  };
  // A leading =, +, -, @, tab or CR calls for the guard, unless a sign starts a complete number.
  // So -1e5 and -1,234.5 pass as they are, while -1e lacks its exponent digits and -1, ends in a
  // comma, and both are guarded. A leading space or LF does not count.
  std::vector<Case> cases = {
      {"=1+1", true},    {"+1+cmd", true},    {"-2-3", true}, {"@SUM(A1)", true}, {"\tx", true},
      {"\rx", true},     {"-", true},         {"+", true},    {"-5", false},      {"+3", false},
      {"-12.50", false}, {"-1,234.5", false}, {"-.5", false}, {"-1e5", false},    {"-1e", true},
      {"-1,", true},     {"plain", false},    {"", false},    {" =1", false},     {"1=1", false},
      {"中=", false},    {"\n=1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NeedsCSVGuard(c.text), c.guarded);
    std::string out;
    AppendGuardedCSVText(out, c.text);
    // The guard is one apostrophe in front; the text after it must be unchanged.
    EXPECT_EQ(out, (c.guarded ? "'" : "") + c.text);
  }
}

// A formatted view's labels come from the service's field definitions and its cells from its
// records: both guarded, and escaped for a terminal; numbers as they are.
TEST(CSV, FormattedViewsGuardedAndEscaped) {
  dataformat::common::ListView view;
  view.Columns = {{.Field = "a", .Label = "=cmd|' /C calc'!A0"},
                  {.Field = "b", .Label = "名\x1b[2J"},
                  {.Field = "n", .Label = "n"}};
  // The -5 here is a JSON number and the one in the next row is a string; neither is guarded. The
  // list holding "=x" is not guarded either, because its cell text starts with a bracket.
  view.Rows.push_back({{"a", "@SUM(1+1)"}, {"b", "x\x1b]0;t\x07"}, {"n", -5}});
  view.Rows.push_back({{"a", "-5"}, {"b", "l1\r\nl2"}, {"n", boost::json::array{"=x"}}});
  struct Case {
    std::string name;
    CSVStyle style;
    std::string want;
  };
  // The default style guards formulas but leaves control bytes alone. With escapeControls the ESC
  // and BEL bytes become visible text and the CRLF inside a cell becomes a lone LF, while records
  // still end in CRLF. Without guardFormulas the apostrophes go and nothing else changes.
  std::vector<Case> cases = {
      {"file",
       {},
       "'=cmd|' /C calc'!A0,名\x1b[2J,n\r\n'@SUM(1+1),x\x1b]0;t\x07,-5\r\n"
       "-5,\"l1\r\nl2\",\"[\"\"=x\"\"]\"\r\n"},
      {"terminal",
       {.escapeControls = true},
       "'=cmd|' /C calc'!A0,名\\x1b[2J,n\r\n'@SUM(1+1),x\\x1b]0;t\\a,-5\r\n"
       "-5,\"l1\nl2\",\"[\"\"=x\"\"]\"\r\n"},
      {"raw",
       {.guardFormulas = false},
       "=cmd|' /C calc'!A0,名\x1b[2J,n\r\n@SUM(1+1),x\x1b]0;t\x07,-5\r\n"
       "-5,\"l1\r\nl2\",\"[\"\"=x\"\"]\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    ASSERT_TRUE(dataformat::common::WriteCSV(out, view, c.style));
    EXPECT_EQ(out.str(), c.want);
  }
}

TEST(PrefixedStream, PrefixOnlyBeforeOutput) {
  std::ostringstream none;
  {
    PrefixedStream s(none, kUTF8BOM);
    s.FinishInto(none);
  }
  EXPECT_EQ(none.str(), "");

  std::ostringstream some;
  PrefixedStream s(some, kUTF8BOM);
  // Three separate writes must still give a single mark, ahead of the first byte.
  s << "a," << 'b' << "\r\n";
  s.FinishInto(some);
  EXPECT_EQ(some.str(),
            "\xEF\xBB\xBF"
            "a,b\r\n");
  EXPECT_TRUE(some.good());
}

}  // namespace
}  // namespace qor::output
