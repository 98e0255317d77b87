/*
 * Checks how records of custom forms become readable text, detail views and search tables. Form
 * definitions are parsed into field metas first; these supply labels, order and form types, and
 * the form type decides how FormatValue prints a stored value. The detail and search tests combine
 * both, feeding parsed definitions and a record to the view functions. Search answers can be read
 * as a parsed document or straight from their text, and both ways must give the same result.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "dataformat/common/meta_set.h"
#include "dataformat/paas/field_metas.h"
#include "dataformat/paas/format.h"
#include "dataformat/paas/render.h"
#include "dataformat/paas/values.h"
#include "support/scoped_tz.h"
#include "text/json.h"

namespace qor::dataformat::paas {
namespace {

using common::FieldMeta;

boost::json::value parse(std::string_view text) {
  auto v = text::ParseJSON(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : boost::json::value();
}

// Makes a definition with just a form type and, if given, a setting, which must be the JSON of an
// object.
FieldMeta meta(std::string_view type, std::string_view setting = "") {
  FieldMeta m;
  m.FieldName = "f";
  m.DisplayName = "F";
  m.FormType = type;
  if (!setting.empty()) m.Setting = parse(setting).as_object();
  return m;
}

class PaasFormat : public ::testing::Test {
 protected:
  // Held as a member so that the zone is set before each test body runs and lasts until it ends;
  // the date cases expect UTC.
  qor::testing::ScopedTZ tz_{"UTC"};
};

TEST_F(PaasFormat, ValuesByFormType) {
  struct Case {
    std::string name;
    std::string type;
    std::string value;  // JSON; the stored value is decoded first
    std::string want;
    std::string setting;
  };
  // Stored text is decoded if it is JSON: "null" becomes empty, while 007 has a leading zero, is
  // no JSON and stays as written. The text 2.0 also keeps its form unless separators are asked
  // for, a flag accepted as true, 1 or "true". The quotation sum is 10 + 2.5 * 4 = 20, as the line
  // priced "x" adds nothing. A single cascader value shows the whole path, or its last part in
  // mode 1; a multiple one shows last parts, or whole paths in mode 2.
  std::vector<Case> cases = {
      {"select from stored JSON list", "select", R"("[\"a\",\"b\"]")", "a，b"},
      {"stored null", "select", R"("null")", ""},
      {"stored 007 is no JSON", "text", R"("007")", "007"},
      {"date cut to the day", "date", "1709647629", "2024-03-05"},
      {"datetime", "datetime", "1709647629", "2024-03-05 14:07:09"},
      {"thousands", "number", "-1234567.5", "-1,234,567.5", R"({"showThousandSeparator":true})"},
      {"stored 2.0 with thousands", "number", R"("2.0")", "2", R"({"showThousandSeparator":1})"},
      {"stored 2.0 without", "number", R"("2.0")", "2.0"},
      {"currency", "currency", R"({"number":1200,"currency":"CNY"})", "1,200 CNY",
       R"({"showThousandSeparator":"true"})"},
      {"currency without number", "currency", R"({"currency":"CNY"})", ""},
      {"quotation sum", "quoteSumOfNum",
       R"({"fee":10,"materials":[{"salePrice":2.5,"number":4},{"salePrice":"x","number":1}]})",
       "20"},
      {"cascader single mode 1", "cascader", R"(["x","y"])", "y", R"({"displayMode":"1"})"},
      {"cascader single", "cascader", R"(["x","y"])", "x/y"},
      {"cascader multi", "cascader", R"(["a/b","c/d"])", "b,d", R"({"isMulti":true})"},
      {"cascader multi mode 2", "cascader", R"(["a/b","c/d"])", "a/b,c/d",
       R"({"isMulti":true,"displayMode":"2"})"},
      {"warehouse", "warehouse", R"({"warehouseName":"A"})", "仓库：A"},
      {"warehouse and position", "warehouse", R"({"warehouseName":"A","positionName":"B"})",
       "仓库：A；库位：B"},
      {"logistics", "logistics", R"([{"company":{"name":"顺丰"},"no":"SF1","phone":"138"},"x"])",
       "顺丰 SF1 (138)，x"},
      {"code block in key order", "jsCodeBlock", R"({"b":"2","a":{"name":"1"}})", "1,2"},
      {"code block of a number", "jsCodeBlock", "5", ""},
      {"address object", "address",
       R"({"province":"浙江","city":"杭州","adDist":"西湖","address":"1号"})",
       "浙江-杭州-西湖-1号"},
      {"address list", "customerAddress", R"([{"allAddress":"全"},{"allAddress":"二"}])", "全"},
      {"location", "location", R"({"name":"N","address":"A"})", "A"},
      {"product", "product", R"([{"f_name":"P1","productName":"X"},{"serialNumber":"S"}])",
       "P1，S"},
      {"tags", "tag", R"([{"tagName":"t1"},{"name":"t2"}])", "t1，t2"},
      {"pay", "pay", R"({"status":"paid","name":"n"})", "paid"},
      {"rich text", "richText", R"("<p>a<br>b</p>")", "a\nb"},
      {"users", "user", R"([{"displayName":"王"},{"userName":"李"}])", "王，李"},
      {"customers", "customer", R"([{"customerName":"C"},{"name":"N"}])", "C,N"},
      {"outside source", "outDataSource", R"([{"label":"L"},{"name":"N"}])", "L,N"},
      {"time zone", "timezone", R"({"label":"UTC+8"})", "UTC+8"},
      {"generic object by contact keys", "text", R"({"company":{"name":"Q"},"phone":"1"})", "Q 1"},
      {"generic object without names", "text", R"({"x":1})", R"({"x":1})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives StoredValue a place for a decoded value. Like v it is a named local, so both outlive
    // the FormatValue call that reads the result.
    boost::json::value scratch;
    auto v = parse(c.value);
    EXPECT_EQ(FormatValue(StoredValue(v, scratch), meta(c.type, c.setting)), c.want);
  }
}

TEST_F(PaasFormat, FieldMetasOrderAndVisibility) {
  auto metas = ParseFieldMetas(R"({"data":{"paasFormFieldVOList":[
      {"fieldName":"b","displayName":"B","formType":"text"},
      {"fieldName":"a","displayName":"A","formType":"text"},
      {"fieldName":"five","displayName":"5","orderId":5},
      {"fieldName":"minus","displayName":"-1","orderId":-1},
      {"fieldName":"hidden","isHidden":true},
      {"fieldName":"invisible","isVisible":""},
      {"fieldName":"sep","formType":"separator"},
      {"fieldName":"serialNumber","displayName":"单号","isNull":0},
      {"fieldName":"sub","formType":"subForm","subFormFieldList":[{"fieldName":"s1"}]}]}})");
  // Nine definitions are listed and the field inside the sub form is added behind them as the
  // tenth. It is marked as not shown, since its values appear within the cell of sub. Hidden
  // fields are parsed too and drop out of the view later.
  ASSERT_EQ(metas.size(), 10u);
  EXPECT_EQ(metas[9].FieldName, "s1");
  EXPECT_EQ(metas[9].Source, "subform");
  EXPECT_FALSE(metas[9].Show);
  auto set = BuildFieldMetas(metas, std::vector<std::string>{"zz"});
  std::vector<std::string> shown;
  for (const auto& m : set.All())
    if (m.Show) shown.push_back(m.FieldName);
  // Fields with an orderId come first, -1 before 5. Those without one follow by name, so a
  // precedes b although b is listed first. The separator and the fields marked hidden or not
  // visible are missing. The name zz has no definition but was asked for, so it is added as a
  // shown field.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"minus", "five", "a", "b", "serialNumber", "sub", "zz"}));
  const auto* serial = set.Find("serialNumber");
  ASSERT_NE(serial, nullptr);
  EXPECT_EQ(serial->DisplayName, "单号");
  // An isNull of 0 in the definition makes the field required.
  EXPECT_TRUE(serial->Required);
}

TEST_F(PaasFormat, DetailRecord) {
  // Only items and device are defined here. Other requested fields must get their label elsewhere
  // or, like extra, use their own name.
  auto defs = ParseFieldMetas(R"({"paasFormFieldVOList":[
      {"fieldName":"items","displayName":"明细","formType":"subForm","subFormFieldList":[
        {"fieldName":"a","displayName":"A"},{"fieldName":"b","displayName":"B","formType":"number"}]},
      {"fieldName":"device","displayName":"设备"}]})");
  auto record =
      parse(R"({"bizId":"C1","createUser":{"displayName":"王","tagList":[{"tagName":"运维"}]},
      "CREATE_TIME":1,"workFlowStatus":"","customStatus":[{"name":"甲"},{"name":"乙"}],
      "paasFormValueList":[{"fieldName":"items","isSubForm":1,"subFormContentVOList":[
        {"subFormValueVOList":[{"fieldName":"a","value":"1"},{"fieldName":"b","value":2}]},
        {"subFormValueVOList":[{"fieldName":"a","value":""}]},
        {"subFormValueVOList":[{"fieldName":"a","value":"3"},{"fieldName":"b","value":"4"}]}]}],
      "formValueStr":"{\"device\":\"泵\",\" extra \":\"x\"}"})");
  // The names are trimmed, and the second items adds no further column.
  auto got = FormatFormDetail(
      record, ParseFieldList("items, device,flowStatus,userDepartment,extra,top,items"), defs);
  ASSERT_TRUE(got);
  std::vector<std::string> labels;
  for (const auto& c : got->Columns)
    labels.push_back(c.Label);
  EXPECT_EQ(labels, (std::vector<std::string>{"明细", "设备", "数据状态", "创建人所属部门", "extra",
                                              "top"}));
  // Rows of the sub form are joined by a bar and their fields by semicolons; the middle row has
  // just an empty value and disappears. workFlowStatus is empty, so the status comes from the
  // customStatus names. The department is the tag of createUser. formValueStr is JSON within a
  // text, and its key " extra " is matched after trimming. The field top has no value and gives an
  // empty cell.
  EXPECT_EQ(text::EncodeCompact(got->Row).value(),
            R"({"items":"A: 1; B: 2 | A: 3; B: 4","device":"泵","flowStatus":"甲、乙",)"
            R"("userDepartment":"运维","extra":"x","top":""})");
  EXPECT_FALSE(FormatFormDetail(parse("[1]"), {}, defs));
  EXPECT_EQ(FormatFormDetail(parse("[1]"), {}, defs).error().message(),
            "form content not found in response");
}

// The streaming reading of an answer gives the same view as the whole document.
TEST_F(PaasFormat, SearchTextEqualsDocument) {
  auto defs = ParseFieldMetas(R"({"paasFormFieldVOList":[
      {"fieldName":"device","displayName":"设备"},{"fieldName":"qty","formType":"number"}]})");
  struct Case {
    std::string name;
    std::string answer;
    std::string fields;
  };
  // These shapes are hard for a reader that sees one record at a time. Page numbers may follow the
  // rows, and a later record may be the first whose form values name a field, so the columns are
  // not settled until the end. Others have an item that is no record, an unknown chosen field, or
  // an empty content beside a nested one.
  std::vector<Case> cases = {
      {"content with page",
       R"({"content":[{"bizId":"1","paasFormValueList":[{"fieldName":"device","value":"泵"},)"
       R"({"fieldName":"qty","value":3}]},{"bizId":"2"}],"pageNum":2,"pageSize":2,"total":9,"pages":5})",
       ""},
      {"nested under data, every record naming an extra field",
       R"({"data":{"list":[{"bizId":"1","formValue":{"x":"1"}},{"bizId":"2","formValue":{"x":2}}],)"
       R"("page":1,"totalPages":1}})",
       ""},
      {"an extra field only some records name",
       R"({"rows":[{"bizId":"1","x":"top","formValue":{"device":"d"}},{"bizId":"2","formValue":{"x":"v"}}]})",
       ""},
      {"chosen fields", R"([{"bizId":"1","device":"top"},"skip"])", "device,bizId,nope"},
      {"no rows", R"({"content":[],"data":{"content":["x"]},"pageNum":1})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fields = ParseFieldList(c.fields);
    auto whole = FormatFormSearch(parse(c.answer), fields, defs, false);
    auto streamed = FormatFormSearchText(c.answer, fields, defs);
    ASSERT_TRUE(streamed);
    // Comparing the JSON form of both results covers page, columns and rows in one step.
    EXPECT_EQ(boost::json::value_from(*streamed), boost::json::value_from(whole));
  }
  auto paged = FormatFormSearch(parse(cases[0].answer), {}, defs, true);
  EXPECT_EQ(paged.Page, (common::PageInfo{2, 2, 9, 5}));
  // Seven other columns come before the first defined field, device, which is why it sits at index
  // 7.
  ASSERT_EQ(paged.Columns.size(), 9u);
  EXPECT_EQ(paged.Columns[7].Field, "device");
  // Cells hold formatted text, so the number 3 from the answer is the text "3" here.
  EXPECT_EQ(paged.Rows[0].at("qty"), "3");
  ASSERT_TRUE(paged.RawRows);
  // The raw rows include the second record although it has no form values.
  EXPECT_EQ(paged.RawRows->as_array().size(), 2u);
  auto nested = FormatFormSearch(parse(cases[1].answer), {}, {}, false);
  EXPECT_EQ(nested.Page.TotalPages, 1);
  // No definitions are passed here, so x becomes a field just because the records name it, and its
  // number 2 is shown as text.
  EXPECT_EQ(nested.Rows[1].at("x"), "2");
  // Reading from text can fail on broken JSON, so this function returns a result that may be
  // empty, unlike FormatFormSearch, which gets a parsed value.
  EXPECT_FALSE(FormatFormSearchText("{", {}, defs));
}

}  // namespace
}  // namespace qor::dataformat::paas
