/*
 * Pins the exact text that list views, detail views and field descriptions take once they are
 * converted to boost::json values and printed as json, yaml or raw. Each test builds a structure,
 * converts it with boost::json::value_from and hands the value to write(), which returns the
 * printed text for comparison. fullResult() supplies the list view that the first test prints and
 * then extends. The tests share no mutable state, so their order does not matter.
 */
#include "dataformat/common/records.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataformat/common/field_meta.h"
#include "output/write.h"

namespace qor::dataformat::common {
namespace {

// A failed write is recorded but does not end the test: the function returns whatever reached the
// stream, and the caller's comparison then shows it. The message is streamed only when the
// expectation fails, so r.error() is not touched after a success.
std::string write(std::string_view format, const boost::json::value& v) {
  std::ostringstream out;
  auto r = output::Write(out, format, v);
  EXPECT_TRUE(r.has_value()) << r.error().message();
  return out.str();
}

// 35 elements at 20 a page make the 2 pages. The second column leaves label, form type and source
// empty to show that an empty label is still printed while the other two keys are dropped. The
// state differs between Rows and RawRows, so the output tells which of the two a text came from.
ListView fullResult() {
  ListView r;
  r.Page = {.Page = 1, .PageSize = 20, .TotalElements = 35, .TotalPages = 2};
  r.Columns = {{"taskNo", "工单编号", "text", "system"}, {"state", "", "", ""}};
  r.Rows = {{{"taskNo", "T-1"}, {"state", "已完成"}}};
  r.RawRows = boost::json::array{boost::json::object{{"taskNo", "T-1"}, {"state", "finished"}}};
  return r;
}

TEST(Records, ResultForms) {
  boost::json::value full = boost::json::value_from(fullResult());
  // The json form indents by two spaces and keeps page, columns and raw rows in the order given.
  // The keys of a row are sorted, so state precedes taskNo in rows but follows it in rawRows.
  EXPECT_EQ(write("json", full),
            "{\n"
            "  \"page\": {\n"
            "    \"page\": 1,\n"
            "    \"pageSize\": 20,\n"
            "    \"totalElements\": 35,\n"
            "    \"totalPages\": 2\n"
            "  },\n"
            "  \"columns\": [\n"
            "    {\n"
            "      \"field\": \"taskNo\",\n"
            "      \"label\": \"工单编号\",\n"
            "      \"formType\": \"text\",\n"
            "      \"source\": \"system\"\n"
            "    },\n"
            "    {\n"
            "      \"field\": \"state\",\n"
            "      \"label\": \"\"\n"
            "    }\n"
            "  ],\n"
            "  \"rows\": [\n"
            "    {\n"
            "      \"state\": \"已完成\",\n"
            "      \"taskNo\": \"T-1\"\n"
            "    }\n"
            "  ],\n"
            "  \"rawRows\": [\n"
            "    {\n"
            "      \"taskNo\": \"T-1\",\n"
            "      \"state\": \"finished\"\n"
            "    }\n"
            "  ]\n"
            "}\n");
  // The yaml form sorts the keys of each mapping, raw rows included, so columns comes before page
  // and state before taskNo even in rawRows.
  EXPECT_EQ(write("yaml", full),
            "columns:\n"
            "- field: taskNo\n"
            "  formType: text\n"
            "  label: 工单编号\n"
            "  source: system\n"
            "- field: state\n"
            "  label: ''\n"
            "page:\n"
            "  page: 1\n"
            "  pageSize: 20\n"
            "  totalElements: 35\n"
            "  totalPages: 2\n"
            "rawRows:\n"
            "- state: finished\n"
            "  taskNo: T-1\n"
            "rows:\n"
            "- state: 已完成\n"
            "  taskNo: T-1\n");

  // A row is a map: its keys in ascending order at every depth, however the view built it and
  // whether it is copied or moved out; the raw rows stay as the service sent them.
  ListView nested = fullResult();
  // The keys are given in descending order at each level: z, b, a in the row, y, x inside b, q, p
  // inside x, and d, c in an object within an array. Sorting must therefore reach through both
  // objects and arrays.
  nested.Rows.push_back({{"z", "1"},
                         {"b", boost::json::object{{"y", 1}, {"x", {{"q", 1}, {"p", 2}}}}},
                         {"a", boost::json::array{boost::json::object{{"d", 1}, {"c", 2}}}}});
  // One raw row stands beside two rows, because adding to Rows leaves RawRows as it was.
  const std::string wantRows = R"("rows":[{"state":"已完成","taskNo":"T-1"},)"
                               R"({"a":[{"c":2,"d":1}],"b":{"x":{"p":2,"q":1},"y":1},"z":"1"}],)"
                               R"("rawRows":[{"taskNo":"T-1","state":"finished"}]})"
                               "\n";
  EXPECT_TRUE(write("raw", boost::json::value_from(nested)).ends_with(wantRows))
      << write("raw", boost::json::value_from(nested));
  // ToValue gets a temporary copy, so whatever it moves out, nested is still whole for value_from.
  EXPECT_EQ(write("raw", ToValue(ListView(nested))), write("raw", boost::json::value_from(nested)));

  // Zero page numbers, an absent RawRows and no rows: only what is always written.
  ListView empty;
  // A zero total is printed, while page, pageSize and totalPages are dropped at zero.
  EXPECT_EQ(write("raw", boost::json::value_from(empty)),
            R"({"page":{"totalElements":0},"columns":[],"rows":[]})"
            "\n");
  // Raw rows that are present stay, even when empty or null.
  empty.RawRows = boost::json::value(nullptr);
  EXPECT_EQ(write("raw", boost::json::value_from(empty)),
            R"({"page":{"totalElements":0},"columns":[],"rows":[],"rawRows":null})"
            "\n");
}

TEST(Records, DetailResultForms) {
  DetailView d;
  d.Columns = {{"customer", "客户", "customer", ""}};
  d.Row = {{"customer", "<A&B>"}, {"address", "x"}};
  boost::json::value v = boost::json::value_from(d);
  // The raw form is a single line in which <, > and & are escaped, while the yaml form below
  // prints the same text unescaped.
  EXPECT_EQ(
      write("raw", v),
      R"({"columns":[{"field":"customer","label":"客户","formType":"customer"}],"row":{"address":"x","customer":"\u003cA\u0026B\u003e"}})"
      "\n");
  EXPECT_EQ(write("yaml", v),
            "columns:\n"
            "- field: customer\n"
            "  formType: customer\n"
            "  label: 客户\n"
            "row:\n"
            "  address: x\n"
            "  customer: <A&B>\n");
  EXPECT_EQ(write("raw", boost::json::value_from(DetailView{})), R"({"columns":[],"row":{}})"
                                                                 "\n");
}

TEST(Records, FieldMetaForms) {
  struct Case {
    std::string name;
    FieldMeta meta;
    std::string raw, yaml;
  };
  // The initialisers are positional, so adding or moving a member of FieldMeta shifts them. No
  // value is empty, zero or false, so no key may be missing from the first case.
  FieldMeta full{
      "serviceType", "服务类型",
      "select",      true,
      "task",        boost::json::object{{"dataSource", boost::json::array{"安装", "维修"}}},
      100,           true,
      true};
  // In the second case source, setting, orderId and required disappear, while displayName,
  // formType, isSystem and show are printed even when empty or false.
  std::vector<Case> cases = {
      {"every field", full,
       R"({"fieldName":"serviceType","displayName":"服务类型","formType":"select","isSystem":true,"source":"task","setting":{"dataSource":["安装","维修"]},"orderId":100,"show":true,"required":true})",
       "displayName: 服务类型\n"
       "fieldName: serviceType\n"
       "formType: select\n"
       "isSystem: true\n"
       "orderId: 100\n"
       "required: true\n"
       "setting:\n"
       "  dataSource:\n"
       "  - 安装\n"
       "  - 维修\n"
       "show: true\n"
       "source: task\n"},
      {"omitted when empty, zero or false",
       FieldMeta{"f", "", "", false, "", boost::json::object{}, 0, false, false},
       R"({"fieldName":"f","displayName":"","formType":"","isSystem":false,"show":false})",
       "displayName: ''\n"
       "fieldName: f\n"
       "formType: ''\n"
       "isSystem: false\n"
       "show: false\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boost::json::value v = boost::json::value_from(c.meta);
    EXPECT_EQ(write("raw", v), c.raw + "\n");
    EXPECT_EQ(write("yaml", v), c.yaml);
  }
  // Absent and empty settings are both left out.
  FieldMeta noSetting = full;
  // The second case holds an empty object as its setting; here the optional itself is cleared,
  // which must drop the key as well.
  noSetting.Setting.reset();
  EXPECT_FALSE(boost::json::value_from(noSetting).as_object().contains("setting"));
}

}  // namespace
}  // namespace qor::dataformat::common
