/*
 * Checks when output is formatted and what WriteView prints for a list and for a single record, in
 * table and in raw format. Both views share the same columns and row, so as tables they print
 * alike, while their raw records differ in shape.
 */
#include "kit/view.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qor::kit {
namespace {

using dataformat::common::Column;

TEST(WriteView, TableInTableFormatRecordOtherwise) {
  dataformat::common::ListView list;
  // The empty label has two outcomes: the table falls back to the field name in capitals, STATE,
  // and the raw record keeps the label empty.
  list.Columns = {{.Field = "taskNo", .Label = "工单编号"}, {.Field = "state", .Label = ""}};
  list.Rows = {boost::json::object{{"taskNo", "T1"}, {"state", "done"}}};
  list.Page.TotalElements = 1;
  dataformat::common::DetailView detail{list.Columns, list.Rows[0]};
  struct Case {
    std::string format;
    bool formatData;
    bool wantFormatted;
    std::string wantList, wantDetail;
  };
  // Widths count terminal cells: 工单编号 is four characters of two cells, so 8, and a space on each
  // side makes 10 dashes.
  const std::string table =
      "+----------+-------+\n"
      "| 工单编号 | STATE |\n"
      "+----------+-------+\n"
      "| T1       | done  |\n"
      "+----------+-------+\n";
  std::vector<Case> cases = {
      {"table", false, true, table, table},
      {"raw", true, true,
       R"({"page":{"totalElements":1},"columns":[{"field":"taskNo","label":"工单编号"},)"
       R"({"field":"state","label":""}],"rows":[{"state":"done","taskNo":"T1"}]})"
       "\n",
       R"({"columns":[{"field":"taskNo","label":"工单编号"},{"field":"state","label":""}],)"
       R"("row":{"state":"done","taskNo":"T1"}})"
       "\n"},
      {"json", false, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    std::ostringstream out, err;
    cmdutil::Factory f({.out = &out, .err = &err, .outputFormat = c.format}, {});
    EXPECT_EQ(WantsFormatted(f, c.formatData), c.wantFormatted);
    if (c.wantList.empty()) continue;
    ASSERT_TRUE(WriteView(f, list).has_value());
    EXPECT_EQ(out.str(), c.wantList);
    out.str("");
    ASSERT_TRUE(WriteView(f, detail).has_value());
    EXPECT_EQ(out.str(), c.wantDetail);
  }
}

}  // namespace
}  // namespace qor::kit
