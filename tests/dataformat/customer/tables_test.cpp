/*
 * Feeds decoded service answers to the table builders for customers, contacts, addresses, field
 * definitions, products and the catalogue, and compares the columns and rows with expected text.
 * parse() decodes the input, labelsOf() flattens the columns and rowsOf() the rows. The customer
 * and product builders take an object and return a view directly. Those for field definitions and
 * the catalogue take any value and may return no table, so their result is checked before use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataformat/common/field_table.h"
#include "dataformat/customer/tables.h"
#include "dataformat/product/tables.h"
#include "text/json.h"

namespace qor::dataformat {
namespace {

// Text that does not decode is reported and gives null. get_object, which the tests call on the
// result, does not check the kind, so the texts used with it must be JSON objects.
boost::json::value parse(const std::string& text) {
  auto v = qor::text::ParseJSON(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : boost::json::value();
}

// Serialises the rows directly instead of converting the view, so the keys keep the order in which
// the builder stored them, a number stays distinct from its text, and <nil> appears unescaped.
std::string rowsOf(const common::ListView& r) {
  boost::json::array rows;
  for (const auto& row : r.Rows)
    rows.push_back(row);
  return boost::json::serialize(rows);
}

// Each column ends with a space, the last one too, so the expected texts also end with one.
std::string labelsOf(const common::ListView& r) {
  std::string out;
  for (const auto& c : r.Columns)
    out += c.Field + "=" + c.Label + " ";
  return out;
}

TEST(CustomerTables, CustomerRowsJoinTheAddressAndShowTheStatusAsCellText) {
  // The address becomes 上海市 浦东新区: adCity is empty, adAddress is a number rather than text, and
  // adStreet is not one of the parts this table joins. For c2 the address is a text instead of an
  // object, which gives an empty cell.
  auto data = parse(R"({"list":[
      {"id":"c1","name":"明远","serialNumber":"C1","lmName":"王磊","lmPhone":"138",
       "customerManagerName":"李娜","status":1,"createTime":"2024-01-02",
       "customerAddress":{"adProvince":"上海市","adCity":"","adDist":"浦东新区","adAddress":7,
                          "adStreet":"张江路"}},
      "not a record",
      {"id":"c2","customerAddress":"somewhere"}]})");
  auto r = customer::CustomerSearchTable(data.get_object());
  EXPECT_EQ(labelsOf(r),
            "id=ID name=客户名称 serialNumber=客户编号 lmName=联系人 lmPhone=联系人电话 "
            "customerManagerName=客户负责人 status=状态 createTime=创建时间 address=地址 ");
  // Only non-empty texts join the address; a record without status shows the cell text of an
  // absent value; a non-object item is skipped.
  EXPECT_EQ(rowsOf(r),
            R"([{"id":"c1","name":"明远","serialNumber":"C1","lmName":"王磊","lmPhone":"138",)"
            R"("customerManagerName":"李娜","status":"1","createTime":"2024-01-02",)"
            R"("address":"上海市 浦东新区"},)"
            R"({"id":"c2","name":null,"serialNumber":null,"lmName":null,"lmPhone":null,)"
            R"("customerManagerName":null,"status":"<nil>","createTime":null,"address":""}])");
}

TEST(CustomerTables, LinkmenAndAddresses) {
  // isMain is turned into text, so 1 becomes "1", while createTime keeps its number. When absent,
  // isMain gives an empty text, unlike the status of a customer, and the other members give null.
  auto linkmen = parse(R"({"list":[{"id":"l1","name":"王磊","phone":"1","dept":"采购",)"
                       R"("email":"a@b","isMain":1,"createTime":5},{"id":"l2"}]})");
  EXPECT_EQ(rowsOf(customer::LinkmanTable(linkmen.get_object())),
            R"([{"id":"l1","name":"王磊","phone":"1","dept":"采购","email":"a@b","isMain":"1",)"
            R"("createTime":5},{"id":"l2","name":null,"phone":null,"dept":null,"email":null,)"
            R"("isMain":"","createTime":null}])");
  // ismain and isMain disagree on purpose: the column is named isMain but shows the 0 of ismain.
  // The empty dist is skipped when the address is joined, while equal province and city are both
  // kept.
  auto addresses = parse(R"({"list":[{"id":"a1","province":"上海市","city":"上海市",)"
                         R"("dist":"","street":"张江路","address":"88号","ismain":0,"isMain":1},)"
                         R"({"id":"a2"}]})");
  EXPECT_EQ(rowsOf(customer::AddressTable(addresses.get_object())),
            R"([{"id":"a1","address":"上海市 上海市 张江路 88号","isMain":"0"},)"
            R"({"id":"a2","address":"","isMain":""}])");
  // No list: an empty table with its columns.
  auto none = customer::AddressTable(boost::json::object{});
  EXPECT_TRUE(none.Rows.empty());
  EXPECT_EQ(none.Columns.size(), 3u);
}

TEST(FieldDefinitionTable, RequiredSystemAndOrder) {
  // A field is required when isNull is 0; with 1 or no isNull it shows 否. The orderId text "3" is
  // read as the number 3, while "x" and an absent one give 0. An empty or absent displayName falls
  // back to fieldName, and the 7 is skipped because it is not an object.
  auto data = parse(R"([
      {"fieldName":"name","displayName":"客户名称","formType":"text","isNull":0,"isSystem":1,
       "orderId":"3"},
      {"fieldName":"field_x","displayName":"","formType":"select","isNull":1,"orderId":"x"},
      {"fieldName":"field_y"},
      7])");
  auto r = common::FieldDefinitionTable(data);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(rowsOf(*r),
            R"([{"fieldName":"name","displayName":"客户名称","formType":"text","required":"是",)"
            R"("isSystem":"是","orderId":3},)"
            R"({"fieldName":"field_x","displayName":"field_x","formType":"select",)"
            R"("required":"否","isSystem":"否","orderId":0},)"
            R"({"fieldName":"field_y","displayName":"field_y","formType":"","required":"否",)"
            R"("isSystem":"否","orderId":0}])");
  // Data the table cannot show is left to be printed as it came.
  for (const char* text : {"[]", "{}", "null", R"("x")"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(common::FieldDefinitionTable(parse(text)).has_value());
  }
}

TEST(ProductTables, SearchReadsContentAndCustomerProductsReadList) {
  // The answer carries both list and content, so the rows reveal which one a builder reads. The
  // customer is also given twice with different names: linked products show customerName, search
  // results the name inside customer. In the product with id 3 customer is a text, which leaves
  // the cell empty.
  auto data = parse(R"({
      "list":[{"id":9007199254740993,"name":"空调","serialNumber":"P1","type":"整机",
               "customerName":"明远","customer":{"name":"其他"},"createTime":1}],
      "content":[{"id":2,"name":"水泵","customer":{"name":"明远"},"customerName":"x"},
                 {"id":3,"customer":"明远"}]})");
  auto linked = product::CustomerProductTable(data.get_object());
  EXPECT_EQ(labelsOf(linked),
            "id=ID name=产品名称 serialNumber=产品编号 type=产品类型 customerName=客户 "
            "createTime=创建时间 ");
  // The id is 2^53 + 1, which a double cannot hold, so it has to pass through as an integer.
  EXPECT_EQ(rowsOf(linked),
            R"([{"id":9007199254740993,"name":"空调","serialNumber":"P1","type":"整机",)"
            R"("customerName":"明远","createTime":1}])");
  EXPECT_EQ(rowsOf(product::ProductSearchTable(data.get_object())),
            R"([{"id":2,"name":"水泵","serialNumber":null,"type":null,"customerName":"明远",)"
            R"("createTime":null},{"id":3,"name":null,"serialNumber":null,"type":null,)"
            R"("customerName":"","createTime":null}])");
}

TEST(ProductTables, CatalogKindsAndNames) {
  // In the first record the empty name gives way to catalogName. conData 1 shows as 类型 and 0 as
  // 目录, another number such as 2 as its own digits, and the text "x" as nothing. Absent members
  // give an empty text, or 0 for orderId, where the product tables give null.
  auto data = parse(R"({"list":[
      {"id":1,"name":"","catalogName":"空调","catalogNum":"T1","conData":1,"pathName":"整机/空调",
       "orderId":2},
      {"id":2,"name":"整机","conData":0},
      {"id":3,"name":"其他","conData":2},
      {"id":4,"name":"未知","conData":"x"}]})");
  auto r = product::CatalogTable(data);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(labelsOf(*r),
            "id=ID name=类型名称 catalogNum=类型编号 conData=类型 pathName=路径 orderId=排序 ");
  EXPECT_EQ(rowsOf(*r),
            R"([{"id":1,"name":"空调","catalogNum":"T1","conData":"类型","pathName":"整机/空调",)"
            R"("orderId":2},{"id":2,"name":"整机","catalogNum":"","conData":"目录",)"
            R"("pathName":"","orderId":0},{"id":3,"name":"其他","catalogNum":"","conData":"2",)"
            R"("pathName":"","orderId":0},{"id":4,"name":"未知","catalogNum":"",)"
            R"("conData":"","pathName":"","orderId":0}])");
  // An empty list gives no table here, whereas AddressTable returns one with columns and no rows.
  // A bare array is refused even when it has items.
  for (const char* text : {R"({"list":[]})", "{}", "[1]"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(product::CatalogTable(parse(text)).has_value());
  }
}

}  // namespace
}  // namespace qor::dataformat
