/*
 * Checks the bordered text table: how header names are restyled, how column widths are measured,
 * and how multi-line, wide and control characters are laid out. Most tests compare the whole
 * drawing, so a change of one space or border shows up. Rows reach RenderTable either as a ready
 * list or through a callback that passes each row to a visitor, and both ways must give the same
 * text. Failures from the callback and from the output stream must come back as error results.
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
  // A word starts at a capital that follows a lowercase letter or a digit, and at the last capital
  // of a run when lowercase follows: HTTPMethod gives HTTP METHOD, while userID gives USER ID. A
  // digit after a letter starts no word, so page2 stays whole. Underscores separate words and
  // vanish at the ends.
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

std::string render(const std::vector<std::string>& header,
                   const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream out;
  auto r = RenderTable(out, header, rows);
  // A failure is recorded without ending the test, so the caller still gets to compare whatever
  // text was written.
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
  // A column is as wide as its widest line plus one space on each side: "VALUE" has 5 characters,
  // so its border has 7 dashes. A row shorter than the header is filled up with empty cells, and a
  // table without columns writes nothing at all.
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
  std::string got =
      render({"名称", "state"}, {{"工单", "待处理"}, {"a", "done"}, {"中文abc", "x\n已完成"}});
  // Each Chinese character takes two terminal columns. 中文abc is 4 + 3 = 7 wide and 待处理 is 6, one
  // more than STATE, so the borders have 9 and 8 dashes and a line is 1 + 9 + 1 + 8 + 1 = 20
  // columns.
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

// The literal is split after \x9b because the 2 that follows would otherwise be read as another
// hex digit. The explicit length 3 keeps the text after the NUL, where a plain C string would end.
TEST(RenderTable, ShowsControlCharactersEscaped) {
  // A service's text must not retitle, clear or redraw the user's terminal, nor shift columns.
  std::string got = render({"k"}, {{"bad\x1b]0;pwned\x07!"},
                                   {"a\rb\tc\x7f"},
                                   {"\xc2\x9b"
                                    "2J"},
                                   {std::string("x\0y", 3)}});
  // Widths are those of the escaped text: the longest cell is 3 + 4 + 3 + 5 + 2 + 1 = 18 columns,
  // hence 20 dashes.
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
  // Header cells are escaped too. The title reads NOTE\a and not NOTE\A, so upper-casing has to
  // come before escaping.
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
  // The callback runs once per pass and must yield the same rows both times, since the second pass
  // relies on the widths found in the first.
  auto r = RenderTable(out, {"n"}, [&](const RowVisitor& visit) -> Result<void> {
    ++reads;
    // A failed visit ends the pass at once and is handed back unchanged, so RenderTable learns of
    // its own visitor's errors through the callback's result.
    for (const char* cell : {"1", "22"})
      if (auto v = visit({cell}); !v) return v;
    return {};
  });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(out.str(), render({"n"}, {{"1"}, {"22"}}));

  std::ostringstream none;
  r = RenderTable(none, {"n"}, [](const RowVisitor&) -> Result<void> { return Fail("bad row"); });
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "bad row");
  EXPECT_EQ(none.str(), "");
}

TEST(RenderTable, ReportsStreamErrors) {
  std::ostringstream out;
  // With badbit already set, each write fails quietly, because streams do not throw unless asked
  // to. The error must therefore come from a check of the stream's state.
  out.setstate(std::ios::badbit);
  auto r = RenderTable(out, {"a"}, {{"1"}});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "write output failed");
}

}  // namespace
}  // namespace qor::output
