/*
 * Checks how spare part answers become list and detail views: which columns are chosen, how values
 * turn into display text, and where rows and page numbers are found in answers of different
 * shapes. Functions such as FormatSearchResult take the answer as text and can fail, while
 * FormatDecodedList takes a kind and a decoded value, which lets one loop run cases of several
 * kinds. ParseFieldList turns a comma-separated request into the columns wanted, and encode()
 * makes the results comparable as text.
 */
#include "dataformat/part/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataformat/part/value_rules.h"
#include "support/scoped_tz.h"
#include "text/json.h"

namespace qor::dataformat::part {
namespace {

using common::Column;

// A mistyped literal is reported with its text and read as null, so the remaining cases still run.
boost::json::value parse(const std::string& json) {
  auto v = text::ParseJSON(json);
  EXPECT_TRUE(v.has_value()) << json;
  return v ? *v : boost::json::value();
}

std::string encode(const boost::json::value& v) {
  return text::EncodeCompact(v).value();
}

std::vector<std::string> fieldsOf(const std::vector<Column>& columns) {
  std::vector<std::string> out;
  for (const auto& c : columns)
    out.push_back(c.Field);
  return out;
}

TEST(PartColumns, RequestedFieldsTrimmedOnceUnknownAsText) {
  // The request is " name", an empty entry, " name " and "foo"; trimming makes the first and third
  // equal, so name and foo remain. The unknown foo uses its own name as label, and its number 7 is
  // shown as text.
  auto r = FormatSearchResult(R"({"list":[{"name":"轴承","foo":7}]})",
                              ParseFieldList(" name,, name ,foo"), false);
  ASSERT_TRUE(r.has_value());
  std::vector<Column> want = {{"name", "名称", "text", ""}, {"foo", "foo", "text", ""}};
  EXPECT_EQ(r->Columns, want);
  EXPECT_EQ(encode(boost::json::value(r->Rows.at(0))), R"({"name":"轴承","foo":"7"})");
}

TEST(PartColumns, DefaultsOfEachKind) {
  struct Case {
    Kind kind;
    std::vector<std::string> want;
  };
  std::vector<Case> cases = {
      {Kind::Sparepart,
       {"serialNumber", "name", "type", "standard", "unit", "salePrice", "costPrice", "enable",
        "createTime"}},
      {Kind::Stock,
       {"serialNumber", "name", "type", "standard", "unit", "repertoryName", "repertoryType",
        "repertoryCount", "safetyStock", "stockStatus"}},
      {Kind::Holding,
       {"serialNumber", "name", "type", "standard", "quantity", "unavailableNum", "userName"}},
      {Kind::StockRecord,
       {"serialNumber", "name", "type", "item", "variation", "number", "sourceName", "userName",
        "propserName", "executorName", "recordNo", "createTime"}},
      {Kind::UseRecord,
       {"serialNumber", "name", "item", "variation", "number", "taskNo", "customerName", "userName",
        "createTime"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want.front() + " " + std::to_string(c.want.size()));
    // An empty field list asks for the default columns of the kind. They do not depend on the
    // data, so an answer without rows still has them.
    auto r = FormatDecodedList(c.kind, parse("[]"), {}, false);
    EXPECT_EQ(fieldsOf(r.Columns), c.want);
    for (const auto& col : r.Columns)
      EXPECT_EQ(col.Source, "");
  }
}

// The value rules, each on one row of its kind (the default time zone of the test is UTC).
TEST(PartValues, RulesByKind) {
  // Must stay alive for the whole test: the time case expects 1709647629000 milliseconds as
  // 14:07:09, which is the UTC reading.
  testing::ScopedTZ tz("UTC");
  // The number 2.005 gives 2.00 because the nearest double lies slightly below it. An enable of 1,
  // as number or text, shows 启用, but true does not. Rich text loses its tags, <br> becomes a line
  // break, and &amp;lt; is resolved down to <, which takes two rounds of decoding.
  struct Case {
    std::string name;
    Kind kind;
    std::string row;
    std::string fields;
    std::string want;  // the formatted row
  };
  // Stock is 不足 when its count is at or below the safety line, so 5 against 5 is short and 9
  // against "3" is not. Without a line it is not short. A warring of "1" or true adds 预警, "yes"
  // does not, and both states are joined by a slash. Stock, holding and use records read the
  // part's own fields from the nested sparepart object; if that is no object, name stays empty
  // rather than taking the outer "own". A holding's quantity is repertoryCount plus applyBacking,
  // 2 + 1 = 3.
  std::vector<Case> cases = {
      {"prices", Kind::Sparepart, R"({"salePrice":"12.5","costPrice":"n/a","id":3,"unit":null})",
       "salePrice,costPrice,unit", R"({"salePrice":"12.50","costPrice":"n/a","unit":""})"},
      {"number price", Kind::Sparepart, R"({"salePrice":3,"costPrice":2.005})",
       "salePrice,costPrice", R"({"salePrice":"3.00","costPrice":"2.00"})"},
      {"enable and catalogues", Kind::Sparepart,
       R"({"enable":"1","productTypeList":[{"catalogName":"空调"},"x",{"catalogName":"冰箱"}]})",
       "enable,productTypeList", R"({"enable":"启用","productTypeList":"空调，冰箱"})"},
      {"disabled, catalogues no list", Kind::Sparepart,
       R"({"enable":true,"productTypeList":"空调"})", "enable,productTypeList",
       R"({"enable":"停用","productTypeList":""})"},
      {"time and rich text", Kind::Sparepart,
       R"({"createTime":1709647629000,"description":"<p>a<br>b &amp;lt;</p>"})",
       "createTime,description",
       R"({"createTime":"2024-03-05 14:07:09","description":"a\nb \u003c"})"},
      {"stock at its safety line", Kind::Stock,
       R"({"repertoryCount":5,"safetyStock":5,"warring":0})", "stockStatus,safetyStock",
       R"({"stockStatus":"不足","safetyStock":"5"})"},
      {"stock without safety line", Kind::Stock, R"({"repertoryCount":5})",
       "stockStatus,safetyStock", R"({"stockStatus":"正常","safetyStock":"未设置"})"},
      {"stock flagged as text", Kind::Stock,
       R"({"repertoryCount":9,"safetyStock":"3","warring":"1"})", "stockStatus",
       R"({"stockStatus":"预警"})"},
      {"stock short and flagged", Kind::Stock,
       R"({"repertoryCount":"2","safetyStock":4,"warring":true})", "stockStatus",
       R"({"stockStatus":"不足/预警"})"},
      {"stock flag texts", Kind::Stock, R"({"repertoryCount":1,"warring":"yes"})", "stockStatus",
       R"({"stockStatus":"正常"})"},
      {"stock nested paths", Kind::Stock,
       R"({"id":9,"name":"own","sparepart":{"id":"S1","name":"轴承","salePrice":1.5,"enable":1},)"
       R"("repertory":{"name":"中心库","type":"备件库"}})",
       "id,sparepartId,name,salePrice,enable,repertoryName,repertoryType",
       R"({"id":"9","sparepartId":"S1","name":"轴承","salePrice":"1.50","enable":"启用",)"
       R"("repertoryName":"中心库","repertoryType":"备件库"})"},
      {"nesting object missing or no object", Kind::Stock,
       R"({"name":"own","sparepart":"S1","repertory":null,"enable":1})",
       "name,repertoryName,enable", R"({"name":"","repertoryName":"","enable":"停用"})"},
      {"personal quantity", Kind::Holding,
       R"({"repertoryCount":2,"applyBacking":1,"userName":"王芳","sparepart":{"name":"轴承"}})",
       "quantity,userName,name", R"({"quantity":"3","userName":"王芳","name":"轴承"})"},
      {"quantity of unreadable counts", Kind::Holding, R"({"repertoryCount":"x"})", "quantity",
       R"({"quantity":"0"})"},
      {"record", Kind::UseRecord,
       R"({"item":"工单使用","variation":-2,"number":8,"remark":"<b>急</b>",)"
       R"("sparepart":{"serialNumber":"SP1"},"quantity":"x"})",
       "serialNumber,item,variation,number,remark,quantity",
       R"({"serialNumber":"SP1","item":"工单使用","variation":"-2","number":"8","remark":"急",)"
       R"("quantity":"0"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row is wrapped in brackets to form a bare list. The fields select the columns and also
    // set the key order of the formatted row, so fields and want must list the names in the same
    // order.
    auto r = FormatDecodedList(c.kind, parse("[" + c.row + "]"), ParseFieldList(c.fields), false);
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(encode(boost::json::value(r.Rows[0])), c.want);
  }
}

// Prices get two decimals if they can be read as a number; otherwise their text is shown
// unchanged, as for n/a, NaN and true.
TEST(PartValues, PriceForms) {
  struct Case {
    std::string value;
    std::string want;
  };
  // Texts are rounded on their decimal digits with halves going away from zero, so "2.675" gives
  // 2.68 and "-9.995" gives -10.00. Going through a double would lose this, since 2.675 has no
  // exact binary form. 1e-400 rounds to 0.00, while 1e400 is not expanded and keeps its literal.
  std::vector<Case> cases = {
      {"null", ""},
      {"3", "3.00"},
      {"1234567.891", "1234567.89"},
      {"-0.5", "-0.50"},
      {R"("12.5")", "12.50"},
      {R"(" 7 ")", "7.00"},
      {R"("1e3")", "1000.00"},
      // Every digit kept: integers past a double's precision, literals past 64 bits, texts.
      {"18446744073709551617", "18446744073709551617.00"},
      {"18446744073709551615", "18446744073709551615.00"},
      {"9007199254740993", "9007199254740993.00"},
      {"-9223372036854775807", "-9223372036854775807.00"},
      {R"("18446744073709551617.005")", "18446744073709551617.01"},
      {R"("2.675")", "2.68"},
      {R"("-9.995")", "-10.00"},
      {R"("+5")", "5.00"},
      {"1e-400", "0.00"},
      {"1e400", "1e400"},
      {R"("n/a")", "n/a"},
      {R"("NaN")", "NaN"},
      {R"("")", ""},
      {"true", "true"},
      {"[1,2]", "1,2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatPrice(parse(c.value)), c.want);
  }
}

TEST(PartList, RowsAndPageNumbers) {
  struct Case {
    std::string name;
    std::string data;
    std::vector<std::string> wantNames;
    common::PageInfo wantPage;
  };
  // A non-empty list wins over rows, content is used when list is empty, and data is searched when
  // the object's own lists are empty or absent. A chosen list without objects still ends the
  // search, so [1,2] gives no rows although rows has one. Page numbers come from the top level,
  // which is why a total inside data leaves zeros. They may be texts or 2.0, and "x" counts as 0.
  // Items that are not objects are skipped without changing the total.
  std::vector<Case> cases = {
      {"list with paging",
       R"({"list":[{"name":"a"},7,{"name":"b"}],"pageNum":"2",)"
       R"("pageSize":10,"total":12,"pages":2.0})",
       {"a", "b"},
       {2, 10, 12, 2}},
      {"empty list, rows in content",
       R"({"list":[],"content":[{"name":"c"}],"total":"x"})",
       {"c"},
       {0, 0, 0, 0}},
      {"rows nested in data",
       R"({"data":{"records":[{"name":"d"}],"total":1}})",
       {"d"},
       {0, 0, 0, 0}},
      {"first list holds no objects", R"({"list":[1,2],"rows":[{"name":"e"}]})", {}, {0, 0, 0, 0}},
      // The answer is read in one pass: keys that come earlier do not win over "list".
      {"list after rows and data",
       R"({"rows":[{"name":"r"}],"data":{"list":[{"name":"x"}]},"list":[{"name":"l"}],)"
       R"("pageNum":2})",
       {"l"},
       {2, 0, 0, 0}},
      {"data first, own list without objects",
       R"({"data":{"rows":[{"name":"d"}]},"content":[7]})",
       {},
       {0, 0, 0, 0}},
      {"data first, own lists empty",
       R"({"data":{"rows":[{"name":"d"}]},"list":[],"content":[]})",
       {"d"},
       {0, 0, 0, 0}},
      {"bare list", R"([{"name":"f"},{"name":"g"}])", {"f", "g"}, {0, 0, 0, 0}},
      {"empty bare list", "[]", {}, {0, 0, 0, 0}},
      {"text", R"("nothing")", {}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = FormatSearchResult(c.data, ParseFieldList("name"), false);
    ASSERT_TRUE(r.has_value());
    std::vector<std::string> names;
    for (const auto& row : r->Rows)
      names.emplace_back(row.at("name").as_string());
    EXPECT_EQ(names, c.wantNames);
    EXPECT_EQ(r->Page, c.wantPage);
    // The last argument was false, so no raw rows are kept, whatever shape the answer had.
    EXPECT_FALSE(r->RawRows.has_value());
  }
}

TEST(PartList, RawRowsAndDecodeErrors) {
  // The id is the sole field requested, yet the raw row must keep x with its nested object, since
  // raw rows are not reduced to the chosen columns.
  auto r =
      FormatStockSearchResult(R"({"list":[{"id":1,"x":{"y":2}}]})", ParseFieldList("id"), true);
  ASSERT_TRUE(r.has_value());
  ASSERT_TRUE(r->RawRows.has_value());
  EXPECT_EQ(encode(*r->RawRows), R"([{"id":1,"x":{"y":2}}])");
  // Text that is cut short or is no JSON has to come back as a failure, unlike the JSON string in
  // the test above, which decodes and gives an empty list.
  EXPECT_FALSE(FormatStockRecordResult("{", {}, false).has_value());
  EXPECT_FALSE(FormatUseRecordResult("nope", {}, false).has_value());
  EXPECT_FALSE(FormatPersonalSearchResult("[", {}, false).has_value());
  // An empty answer is no answer: nothing to show, no failure.
  auto empty = FormatSearchResult("", {}, false);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->Rows.empty());
}

TEST(PartPersonal, TotalsBesideTheList) {
  // The sums are taken from beside the list and shown as text: the number 4 becomes "4" and " 37 "
  // is trimmed to "37".
  auto r = FormatPersonalSearchResult(
      R"({"list":[{"repertoryCount":2,"applyBacking":1}],"total":1,"sparepartCountTotal":4,)"
      R"("sparepartNumTotal":" 37 "})",
      ParseFieldList("quantity"), false);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->SparepartCountTotal, "4");
  EXPECT_EQ(r->SparepartNumTotal, "37");
  std::string want =
      R"({"page":{"totalElements":1},"columns":[{"field":"quantity","label":"数量",)"
      R"("formType":"personalQuantity"}],"rows":[{"quantity":"3"}],"sparepartCountTotal":"4",)"
      R"("sparepartNumTotal":"37"})";
  EXPECT_EQ(encode(boost::json::value_from(*r)), want);
  // ToValue may empty *r, so it comes after value_from, which only reads it. In the other order
  // the second comparison could see a view already moved from.
  EXPECT_EQ(encode(ToValue(std::move(*r))), want);
  // Without the sums (a bare list) the keys are left out.
  auto bare = FormatPersonalSearchResult(R"([{"userName":"王"}])", {}, false);
  ASSERT_TRUE(bare.has_value());
  // The object is held by value, so it outlives the temporary it comes from.
  auto v = boost::json::value_from(*bare).as_object();
  EXPECT_FALSE(v.contains("sparepartCountTotal"));
  EXPECT_FALSE(v.contains("sparepartNumTotal"));
}

TEST(PartDetail, OwnMembersOfTheObject) {
  testing::ScopedTZ tz("UTC");
  // With no fields requested a detail shows twelve columns, adding id, description and
  // productTypeList to the nine defaults of the list. Unlike a stock row it does not look into
  // sparepart, so type stays empty. The id is 2^60 + 1 and must keep each digit, and a createTime
  // that is already a text is shown as given.
  auto all = FormatDetailResult(
      R"({"id":1152921504606846977,"serialNumber":"SP1","name":"轴承","salePrice":"9",)"
      R"("sparepart":{"type":"nested"},"createTime":"2024-03-05"})",
      {});
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->Columns.size(), 12u);
  EXPECT_EQ(encode(boost::json::value(all->Row)),
            R"({"id":"1152921504606846977","serialNumber":"SP1","name":"轴承","type":"",)"
            R"("standard":"","unit":"","salePrice":"9.00","costPrice":"","description":"",)"
            R"("enable":"停用","productTypeList":"","createTime":"2024-03-05"})");
  auto two = FormatDetailResult(R"({"serialNumber":"SP1","name":"轴承","type":"x"})",
                                ParseFieldList("serialNumber,name"));
  ASSERT_TRUE(two.has_value());
  // Converting the whole view sorts the keys of the row, so name comes before serialNumber here,
  // while the columns keep the requested order.
  EXPECT_EQ(encode(boost::json::value_from(*two)),
            R"({"columns":[{"field":"serialNumber","label":"编号","formType":"text"},)"
            R"({"field":"name","label":"名称","formType":"text"}],)"
            R"("row":{"name":"轴承","serialNumber":"SP1"}})");
  // These decode but are not objects, so they share one message. Text that does not decode, tested
  // last, must fail too, but its message is not fixed here.
  for (const char* raw : {R"([{"name":"x"}])", "null", R"("x")"}) {
    SCOPED_TRACE(raw);
    auto r = FormatDetailResult(raw, {});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "sparepart not found in response");
  }
  EXPECT_FALSE(FormatDetailResult("{", {}).has_value());
}

}  // namespace
}  // namespace qor::dataformat::part
