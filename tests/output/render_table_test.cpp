/*
 * Checks how tables are drawn for a terminal, with widths counted in display columns rather than
 * bytes. RenderTable goes over the rows once to measure and once to write, turning headers into
 * titles unless told to keep them as given, and showing control characters as visible escapes.
 * FitColumnWidths works out narrower columns for a given width. A FitTables object applies that to
 * one named stream for as long as it lives, wrapping cells and reporting how many columns were
 * left out.
 */
#include "output/render_table.h"

#include <sstream>

#include <gtest/gtest.h>

#include "text/width.h"

namespace qor::output {
namespace {

TEST(HeaderTitle, Styling) {
  struct Case {
    std::string in, want;
  };
  // A new word starts at a capital after a small letter or a digit, and at the last capital of a
  // run when a small letter follows, so HTTPMethod splits before the M while userID keeps ID
  // whole. A digit does not start a word, hence PAGE2. Underscores become spaces, and those at the
  // ends vanish.
  std::vector<Case> cases = {
      {"pageSize", "PAGE SIZE"},
      {"op_id", "OP ID"},
      {"KEY", "KEY"},
      {"templateId", "TEMPLATE ID"},
      {"HTTPMethod", "HTTP METHOD"},
      {"userID", "USER ID"},
      {"v2Name", "V2 NAME"},
      {"page2", "PAGE2"},
      {"_private_", "PRIVATE"},
      {"名称", "名称"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(HeaderTitle(c.in), c.want);
  }
}

// Gives the table as text in the default header style. A failed render is recorded but does not
// stop the test, so the caller's comparison still runs and shows what was written.
std::string render(const std::vector<std::string>& header,
                   const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream out;
  auto r = RenderTable(out, header, rows);
  EXPECT_TRUE(r.has_value());
  return out.str();
}

TEST(RenderTable, Layout) {
  struct Case {
    std::string name;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::string want;
  };
  // A row may be shorter than the header; the missing cells are drawn empty. A CRLF inside a cell
  // makes a second line within the same row, and the row's other cells are padded with blanks
  // there. With no rows the header still gets a border above and below, and with no columns not
  // even a border is written.
  std::vector<Case> cases = {
      {"key value",
       {"key", "value"},
       {{"a", "1"}, {"bb", "x"}},
       "+-----+-------+\n"
       "| KEY | VALUE |\n"
       "+-----+-------+\n"
       "| a   | 1     |\n"
       "+-----+-------+\n"
       "| bb  | x     |\n"
       "+-----+-------+\n"},
      {"multi-line cell and missing cell",
       {"opId", "note"},
       {{"1", "first\r\nsecond"}, {"2"}},
       "+-------+--------+\n"
       "| OP ID | NOTE   |\n"
       "+-------+--------+\n"
       "| 1     | first  |\n"
       "|       | second |\n"
       "+-------+--------+\n"
       "| 2     |        |\n"
       "+-------+--------+\n"},
      {"header only", {"a"}, {}, "+---+\n| A |\n+---+\n"},
      {"no columns", {}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(render(c.header, c.rows), c.want);
  }
}

TEST(RenderTable, ChineseColumnsLineUp) {
  // A Chinese character takes two columns, so 中文abc is 2 * 2 + 3 = 7 wide and 待处理 is 6. Each
  // column adds 3 for its bar and two spaces, and the closing bar adds 1: 7 + 6 + 6 + 1 = 20, the
  // width checked below for each line.
  std::string got =
      render({"名称", "state"}, {{"工单", "待处理"}, {"a", "done"}, {"中文abc", "x\n已完成"}});
  EXPECT_EQ(got,
            "+---------+--------+\n"
            "| 名称    | STATE  |\n"
            "+---------+--------+\n"
            "| 工单    | 待处理 |\n"
            "+---------+--------+\n"
            "| a       | done   |\n"
            "+---------+--------+\n"
            "| 中文abc | x      |\n"
            "|         | 已完成 |\n"
            "+---------+--------+\n");
  // Every line ends in the same terminal column.
  std::istringstream lines(got);
  std::string line;
  while (std::getline(lines, line))
    EXPECT_EQ(text::DisplayWidth(line), 20u) << line;
}

// The literal with \x9b is split in two because a hex escape takes in as many hex digits as
// follow, and the 2 would become part of it. The string holding a NUL is built with an explicit
// length of 3, since otherwise it would end at the x.
TEST(RenderTable, ShowsControlCharactersEscaped) {
  // A service's text must not retitle, clear or redraw the user's terminal, nor shift columns.
  std::string got = render({"k"}, {{"bad\x1b]0;pwned\x07!"},
                                   {"a\rb\tc\x7f"},
                                   {"\xc2\x9b"
                                    "2J"},
                                   {std::string("x\0y", 3)}});
  EXPECT_EQ(got,
            "+--------------------+\n"
            "| K                  |\n"
            "+--------------------+\n"
            "| bad\\x1b]0;pwned\\a! |\n"
            "+--------------------+\n"
            "| a\\rb\\tc\\x7f        |\n"
            "+--------------------+\n"
            "| \\u009b2J           |\n"
            "+--------------------+\n"
            "| x\\x00y             |\n"
            "+--------------------+\n");
}

TEST(RenderTable, ControlCharactersAreShownEscaped) {
  // A service's text that would retitle the terminal, ring its bell, move the cursor back or
  // start a C1 control sequence; line breaks still make lines, a lone CR does not.
  std::string got = render({"name", "note\a"}, {{"bad\x1b]0;pwned\a", "ok\rfake"},
                                                {"x\xC2\x9B"
                                                 "2J",
                                                 "a\r\nb\tc"}});
  EXPECT_EQ(got,
            "+-------------------+----------+\n"
            "| NAME              | NOTE\\a   |\n"
            "+-------------------+----------+\n"
            "| bad\\x1b]0;pwned\\a | ok\\rfake |\n"
            "+-------------------+----------+\n"
            "| x\\u009b2J         | a        |\n"
            "|                   | b\\tc     |\n"
            "+-------------------+----------+\n");
  // The escapes count toward the width: every line ends in the same column.
  std::istringstream lines(got);
  std::string line;
  // The escaped texts are 17 and 8 columns wide, which with 3 more for each column and the closing
  // bar makes 17 + 8 + 6 + 1 = 32.
  while (std::getline(lines, line))
    EXPECT_EQ(text::DisplayWidth(line), 32u) << line;
}

TEST(RenderTable, HeaderAsGiven) {
  // Labels a view chose itself are not restyled; control characters are still escaped.
  std::ostringstream out;
  auto r =
      RenderTable(out, {"pageSize", "op_id", "bad\x1b"}, {{"1", "2", "3"}}, HeaderStyle::AsGiven);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(out.str(),
            "+----------+-------+---------+\n"
            "| pageSize | op_id | bad\\x1b |\n"
            "+----------+-------+---------+\n"
            "| 1        | 2     | 3       |\n"
            "+----------+-------+---------+\n");
}

// Rows are read twice, once to measure and once to write; a failure while measuring writes
// nothing.
TEST(RenderTable, RowsReadTwice) {
  int reads = 0;
  std::ostringstream out;
  auto r = RenderTable(out, {"n"}, [&](const RowVisitor& visit) -> Result<void> {
    // Counts passes over the rows, not rows. The callback has to give the same rows on each pass,
    // since the widths measured in the first are used to write in the second.
    ++reads;
    // An error from visit is handed back at once; going on would lose it and keep feeding rows to
    // a writer that has already failed.
    for (const char* cell : {"1", "22"})
      if (auto v = visit({cell}); !v) return v;
    return {};
  });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(out.str(), render({"n"}, {{"1"}, {"22"}}));

  std::ostringstream none;
  // This source fails on its first pass, the measuring one, so not even the top border may appear
  // in the output.
  r = RenderTable(none, {"n"}, [](const RowVisitor&) -> Result<void> { return Fail("bad row"); });
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "bad row");
  EXPECT_EQ(none.str(), "");
}

TEST(RenderTable, ReportsStreamErrors) {
  std::ostringstream out;
  // The stream is bad before the call, so the writes have no effect and the failure has to come
  // from checking the stream's state.
  out.setstate(std::ios::badbit);
  auto r = RenderTable(out, {"a"}, {{"1"}});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "write output failed");
}

TEST(FitColumnWidths, NarrowsTheWidestFirstAndDropsWhatCannotFit) {
  struct Case {
    std::string name;
    std::vector<std::size_t> widths;
    std::size_t width;
    std::vector<std::size_t> want;
  };
  // A table takes the sum of its widths plus 3 for each column plus 1. When that is too much,
  // columns are cut down to a common level, and what remains goes one by one to the first cut
  // columns: three of 20 in 41 leave 41 - 1 - 9 = 31, so 10 each and 1 more for the first. A
  // column is not cut below 8, so columns are dropped from the right until the rest fit. The first
  // one stays even when it gets less, as with 6 - 1 - 3 = 2.
  std::vector<Case> cases = {
      // 3 + 4 + 3 + 5 + 1 = 16 columns in all.
      {"fits as it is", {3, 5}, 16, {3, 5}},
      {"one column too wide", {3, 12}, 20, {3, 10}},
      {"a column that cannot narrow enough left out", {3, 5}, 14, {3}},
      // Room for 60 - 1 - 9 = 50: the level 23 (4 + 23 + 23) leaves the short one alone.
      {"widest narrowed first", {4, 40, 30}, 60, {4, 23, 23}},
      {"only the widest narrowed", {4, 40, 10}, 50, {4, 26, 10}},
      // Room 40 - 1 - 9 = 30 at level 10 exactly; the level never goes below 8.
      {"common level", {20, 20, 20}, 40, {10, 10, 10}},
      {"leftover to the first cut columns", {20, 20, 20}, 41, {11, 10, 10}},
      // Each column needs 8 + 3 at least: 80 columns take 7 of 10, the 2 left over widen the
      // first two.
      {"columns past the width left out",
       {30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
       80,
       {9, 9, 8, 8, 8, 8, 8}},
      {"a narrow column keeps its width", {2, 50, 2}, 30, {2, 16, 2}},
      {"never less than one column", {50, 50}, 6, {2}},
      {"no columns", {}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitColumnWidths(c.widths, c.width), c.want);
  }
}

// Every line of text and its display width.
std::vector<std::pair<std::string, std::size_t>> linesOf(const std::string& text) {
  std::vector<std::pair<std::string, std::size_t>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.emplace_back(line, text::DisplayWidth(line));
  return lines;
}

TEST(FitTables, WrapsChineseCellsInsideTheirColumns) {
  std::vector<std::string> header = {"编号", "名称", "说明"};
  std::vector<std::vector<std::string>> rows = {
      {"P-001", "高压清洗机配套喷枪组件", "用于 工业 现场 清洗 的 喷枪 组件"},
      {"P-002", "滤芯", "short"},
  };
  std::ostringstream out;
  // 99 is a value the callback would not report for three columns, so finding it unchanged shows
  // that the callback was not called.
  std::size_t told = 99;
  // The 31 columns leave 31 - 1 - 9 = 21 for text. The first column keeps its 5, and the other
  // two, naturally 22 and 32 wide, share the remaining 16 as 8 each. Text with spaces breaks at
  // them: 用于 工业 would need 9, whereas 清洗 的 needs 7 and stays together. A run without spaces is cut
  // after four characters.
  FitTables fit({&out, 31, [&](std::size_t dropped) { told = dropped; }});
  ASSERT_TRUE(RenderTable(out, header, rows, HeaderStyle::AsGiven).has_value());
  EXPECT_EQ(told, 99u) << "nothing was left out";
  EXPECT_EQ(out.str(),
            "+-------+----------+----------+\n"
            "| 编号  | 名称     | 说明     |\n"
            "+-------+----------+----------+\n"
            "| P-001 | 高压清洗 | 用于     |\n"
            "|       | 机配套喷 | 工业     |\n"
            "|       | 枪组件   | 现场     |\n"
            "|       |          | 清洗 的  |\n"
            "|       |          | 喷枪     |\n"
            "|       |          | 组件     |\n"
            "+-------+----------+----------+\n"
            "| P-002 | 滤芯     | short    |\n"
            "+-------+----------+----------+\n");
  for (const auto& [line, width] : linesOf(out.str())) {
    SCOPED_TRACE(line);
    EXPECT_EQ(width, 31u);
  }
}

TEST(FitTables, BreaksAfterHyphensAndSlashesElseAnywhere) {
  std::ostringstream out;
  // The room for text is 27 - 1 - 6 = 20, or 10 for each column. A hyphen or slash stays at the
  // end of the line it closes: "customer-" takes 9 and "/customer/" exactly 10. The run of 16
  // letters offers no such place and is cut into 10 and 6.
  FitTables fit({&out, 27, {}});
  ASSERT_TRUE(
      RenderTable(out, {"k", "v"},
                  {{"customer-mutation", "/customer/address/list"}, {"abcdefghijklmnop", "x"}})
          .has_value());
  EXPECT_EQ(out.str(),
            "+------------+------------+\n"
            "| K          | V          |\n"
            "+------------+------------+\n"
            "| customer-  | /customer/ |\n"
            "| mutation   | address/   |\n"
            "|            | list       |\n"
            "+------------+------------+\n"
            "| abcdefghij | x          |\n"
            "| klmnop     |            |\n"
            "+------------+------------+\n");
}

TEST(FitTables, LeavesOutTheColumnsPastTheWidth) {
  std::vector<std::string> header;
  std::vector<std::string> row;
  // The values are 14 or 15 wide, so the columns can all be narrowed, but twelve of them at the
  // least width of 8 need 12 * 11 + 1 = 133 columns. In 80 there is room for seven, 7 * 11 + 1 =
  // 78, which leaves out five.
  for (int i = 0; i < 12; ++i) {
    header.push_back("column_" + std::to_string(i));
    row.push_back("value number " + std::to_string(i));
  }
  std::ostringstream out;
  std::vector<std::size_t> told;
  FitTables fit({&out, 80, [&](std::size_t dropped) { told.push_back(dropped); }});
  ASSERT_TRUE(RenderTable(out, header, {row, row}).has_value());
  // Comparing the whole list also shows that the callback ran once for the table, not once for
  // each row or pass.
  EXPECT_EQ(told, std::vector<std::size_t>{5});
  auto lines = linesOf(out.str());
  ASSERT_FALSE(lines.empty());
  for (const auto& [line, width] : lines) {
    SCOPED_TRACE(line);
    EXPECT_LE(width, 80u);
  }
  EXPECT_EQ(lines[1].first.substr(0, 11), "| COLUMN 0 ");
  EXPECT_EQ(out.str().find("COLUMN 7"), std::string::npos);
}

TEST(FitTables, OnlyTheNamedStreamAndOnlyWhileItLives) {
  std::vector<std::string> header = {"key", "value"};
  std::vector<std::vector<std::string>> rows = {{"a", std::string(60, 'x')}};
  // Drawn before any FitTables exists, as the measure for the rest. It is 3 + 60 + 6 + 1 = 70
  // columns wide, too much for the limit of 40 and well within that of 200.
  const std::string natural = render(header, rows);
  std::ostringstream terminal;
  std::ostringstream other;
  {
    // The inner scope matters: when fit is destroyed at its end, the terminal stream goes back to
    // being unfitted, which the checks after the scope rely on.
    FitTables fit({&terminal, 40, {}});
    EXPECT_TRUE(TablesFitted(terminal));
    EXPECT_FALSE(TablesFitted(other));
    // Another stream written while fit is alive must keep its natural layout, so that output to a
    // file or pipe is not wrapped because a terminal is in use.
    ASSERT_TRUE(RenderTable(other, header, rows).has_value());
    ASSERT_TRUE(RenderTable(terminal, header, rows).has_value());
  }
  EXPECT_EQ(other.str(), natural);
  EXPECT_NE(terminal.str(), natural);
  for (const auto& [line, width] : linesOf(terminal.str()))
    EXPECT_LE(width, 40u) << line;
  EXPECT_FALSE(TablesFitted(terminal));
  std::ostringstream after;
  ASSERT_TRUE(RenderTable(after, header, rows).has_value());
  EXPECT_EQ(after.str(), natural);
  // A table that fits is written as it is.
  std::ostringstream wide;
  FitTables fit({&wide, 200, {}});
  ASSERT_TRUE(RenderTable(wide, header, rows).has_value());
  EXPECT_EQ(wide.str(), natural);
}

}  // namespace
}  // namespace qor::output
