/*
 * Checks the three steps of listing labels: BizType turns a module name into a business type,
 * BuildListBody puts that type into a request body, and FlattenGroups turns the grouped answer
 * into one table. Answers without groups are valid and give an empty table, while text that is not
 * JSON is an error.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>

#include "dataformat/label/label.h"

namespace qor::dataformat::label {
namespace {

TEST(LabelBizType, ModulesMapToTheirBusinessTypes) {
  struct Case {
    std::string module;
    std::string want;  // "" for an unsupported module
  };
  // Names match without regard to case or surrounding spaces, but as a whole: TASK_X is not taken
  // for task.
  std::vector<Case> cases = {
      {"task", "TASK"},
      {"event", "EVENT"},
      {"customer", "CUSTOMER"},
      {" Product ", "PRODUCT_LIST"},
      {"PART", "PART2_SPAREPART"},
      {"", ""},
      {"warehouse", ""},
      {"TASK_X", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    auto got = BizType(c.module);
    EXPECT_EQ(got.value_or(""), c.want);
  }
  // The list is in alphabetical order, so it can be quoted in a message as it stands.
  EXPECT_EQ(SupportedBizTypes(), "customer, event, part, product, task");
}

TEST(LabelBody, AlwaysCarriesKeywordAndBothTypeMembers) {
  // The same type goes into appId and bizType, and an empty keyword is sent instead of being left
  // out.
  auto body = BuildListBody("PRODUCT_LIST", "", 2, 1000);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(*body, R"({"appId":"PRODUCT_LIST","bizType":"PRODUCT_LIST","keyword":"","pageNum":2,)"
                   R"("pageSize":1000})");
}

TEST(LabelFlatten, OneRowPerTagCarryingItsGroupName) {
  auto r = FlattenGroups(R"({"pageNum":1,"pageSize":"1000","total":2,"list":[
      {"groupName":"紧急程度","labelList":[
         {"id":1001,"name":"加急","logoColor":"#F5222D","enabled":true,"groupId":1},
         {"id":1002,"name":"普通","logoColor":"#1890FF","enabled":false},
         {"id":1003}, "skipped"]},
      {"groupName":"回访","labelList":[]},
      {"labelList":[{"id":9,"name":"无组名"}]},
      42]})");
  ASSERT_TRUE(r.has_value()) << r.error().message();
  // The first group gives 3 rows, the empty one none and the unnamed one 1. The text "skipped" and
  // the number 42 are no objects and add nothing. A missing group name becomes an empty text, but
  // missing tag fields become null.
  ASSERT_EQ(r->Rows.size(), 4u);
  boost::json::array rows(r->Rows.begin(), r->Rows.end());
  EXPECT_EQ(
      boost::json::serialize(rows),
      R"([{"groupName":"紧急程度","id":1001,"name":"加急","logoColor":"#F5222D","enabled":true},)"
      R"({"groupName":"紧急程度","id":1002,"name":"普通","logoColor":"#1890FF","enabled":false},)"
      R"({"groupName":"紧急程度","id":1003,"name":null,"logoColor":null,"enabled":null},)"
      R"({"groupName":"","id":9,"name":"无组名","logoColor":null,"enabled":null}])");
  // The page size arrives as the text "1000". TotalPages is left at its default because the answer
  // has none.
  EXPECT_EQ(r->Page, (common::PageInfo{.Page = 1, .PageSize = 1000, .TotalElements = 2}));
  ASSERT_EQ(r->Columns.size(), 5u);
  EXPECT_EQ(r->Columns[0].Label, "标签分组");
  EXPECT_EQ(r->Columns[4].Label, "是否启用");
  EXPECT_FALSE(r->RawRows.has_value());
  // The printed record has totalElements and no totalPages.
  auto printed = boost::json::value_from(*r);
  EXPECT_EQ(boost::json::serialize(printed.at("page")),
            R"({"page":1,"pageSize":1000,"totalElements":2})");
}

TEST(LabelFlatten, AnswersWithoutGroups) {
  // A list of the wrong type counts as no list.
  for (const char* text : {"[1,2]", "null", "{}", R"({"list":"x"})"}) {
    SCOPED_TRACE(text);
    auto r = FlattenGroups(text);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->Rows.empty());
    EXPECT_EQ(r->Page, common::PageInfo{});
  }
  EXPECT_FALSE(FlattenGroups("{not json").has_value());
}

}  // namespace
}  // namespace qor::dataformat::label
