// bench-envelope: the decoding side of a service call on a large answer.
//
//   bench-envelope generate FILE [RECORDS]   writes a common-envelope answer of RECORDS
//                                            (default 60000) work-order-like records
//   bench-envelope generate-tasks FILE RECORDS
//                                            writes a common-envelope search page of RECORDS
//                                            work orders with the fields of the default view
//   bench-envelope generate-parts FILE RECORDS
//                                            writes a spare-part search page (no envelope) of
//                                            RECORDS spare parts with the fields of the default
//                                            view
//   bench-envelope generate-materials FILE RECORDS
//                                            writes a common-envelope material search page of
//                                            RECORDS warehouse materials
//   bench-envelope generate-forms FILE RECORDS FIELDS
//                                            writes a common-envelope form search page of
//                                            RECORDS form contents of a 30-field template of
//                                            mixed form types, and the template's field list
//                                            answer to FIELDS
//   bench-envelope FILE                      decodes FILE, unwraps the envelope and writes the
//                                            payload as the service client returns it
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "client/answer.h"
#include "client/envelope.h"
#include "client/huge_pages.h"
#include "client/payload.h"
#include "text/json.h"

namespace {

// A small deterministic generator, so every run decodes the same bytes.
struct Rng {
  // Must not be zero: shifts and XORs of zero give zero, so next() would return 0 for ever. From a
  // nonzero state next() cannot reach zero, because each of its three steps can be undone.
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  // The xorshift method: the state is mixed with shifted copies of itself, and the new state is
  // also the result. Each call moves the one shared sequence on, so adding, dropping or reordering
  // a draw in a record maker changes the values drawn after it.
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // Gives 0 to n - 1, so it can index an array of n entries directly. n must not be 0, as the
  // remainder would then be undefined.
  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// taskRecord and formValue draw from this table with a literal pick(6). Removing an entry without
// changing those calls would read past the end, and an added entry would not be picked there.
const char* kTitles[] = {"空调不制冷，需要上门检修", "电梯异响报修",
                         "打印机卡纸，无法正常使用", "净水器滤芯更换",
                         "服务器机柜温度告警",       "门禁系统无法识别工卡"};
const char* kCustomers[] = {"上海云帆科技有限公司", "杭州西湖数据服务有限公司",
                            "北京海淀精密仪器厂", "深圳南山智能制造有限公司"};
const char* kPeople[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊"};
// Indexed with i % 4 instead of a draw, so the cities rotate evenly with the record number and use
// up no random value. The table must keep at least four entries.
const char* kCities[] = {"上海市", "杭州市", "北京市", "深圳市"};
// The "tag" case of formValue picks from this table with a literal 5, so its length and that call
// must change together.
const char* kLabels[] = {"紧急", "VIP客户", "保内", "二次上门", "待回访"};

// Makes one record as compact JSON text. Values come partly from the record number i, which keeps
// numbers and ids distinct, and partly from r, which varies the rest. The result has no separator
// after it; writeAnswer adds the commas.
std::string record(Rng& r, std::size_t i) {
  // Records lie 37 seconds apart with less than a second of random shift, so the times still rise
  // strictly with i. For i = 2 the result is 1704067274000 plus 0 to 999.
  const std::int64_t created = 1704067200000 + static_cast<std::int64_t>(i) * 37'000 +
                               static_cast<std::int64_t>(r.pick(1000));
  boost::json::object o;
  o["taskNo"] = fmt::format("GD2024{}", 100000 + i);
  // Far above 2^53, so a reader that passed ids through a double would round them and could not
  // return the same digits. The value still fits a signed 64-bit integer.
  o["id"] = 1790000000000000000ull + i * 7919;
  o["title"] = kTitles[r.pick(std::size(kTitles))];
  // pick returns an unsigned type; the cast makes the JSON value a signed integer, here 0 to 5.
  o["state"] = static_cast<std::int64_t>(r.pick(6));
  o["createTime"] = created;
  // 86'400'000 ms is one day, so the update falls at the creation time or less than a day after
  // it.
  o["updateTime"] = created + static_cast<std::int64_t>(r.pick(86'400'000));
  // The entries of a braced list are evaluated from left to right, so the draws happen in the
  // order written here: customer name, id, phone, contact name, street number. The phone part runs
  // from 10000000 to 99999998, so it has eight digits every time and the number eleven.
  o["customer"] = boost::json::object{
      {"name", kCustomers[r.pick(std::size(kCustomers))]},
      {"id", 1790000000000000000ull + r.pick(100000)},
      {"contact", boost::json::object{{"phone", fmt::format("138{}", 10000000 + r.pick(89999999))},
                                      {"name", kPeople[r.pick(std::size(kPeople))]}}},
      {"address", boost::json::object{{"city", kCities[i % 4]},
                                      {"detail", fmt::format("科技园路{}号", r.pick(300))}}},
  };
  o["executor"] = boost::json::object{{"displayName", kPeople[r.pick(std::size(kPeople))]}};
  boost::json::array labels;
  // n is drawn once, in the loop's initialiser. Drawn in the condition it would change on each
  // pass and use up further random values. It is 0 to 2, so some records carry an empty list.
  for (std::size_t k = 0, n = r.pick(3); k < n; ++k) {
    labels.push_back(boost::json::object{{"name", kLabels[r.pick(std::size(kLabels))]},
                                         {"id", static_cast<std::int64_t>(r.pick(100))}});
  }
  o["labels"] = std::move(labels);
  // Whole cents divided by 100, from 0.00 to 9999.99, so the amounts have at most two decimals.
  o["amount"] = static_cast<double>(r.pick(1'000'000)) / 100.0;
  // Every third record carries text with <, > and &, characters that JSON writers may treat
  // differently. The other records lack the key altogether, so the set of keys varies between
  // records.
  if (i % 3 == 0) o["remark"] = "<b>加急</b>&回访";
  // Null in the same records that carry a remark, otherwise one hour after creation. Both arms are
  // wrapped in a JSON value because nullptr and an integer have no common type for the
  // conditional.
  o["planTime"] =
      i % 3 == 0 ? boost::json::value(nullptr) : boost::json::value(created + 3'600'000);
  return qor::text::EncodeJSON(o, {.indent = 0}).value();
}

const char* kStates[] = {"created", "allocated", "accepted", "processing", "finished", "closed"};
const char* kProducts[] = {"格力空调 KFR-35", "三菱电梯 NEXIEZ", "惠普打印机 M404", "沁园净水器"};

// A work order with the values the default view shows: people and contacts as objects, times
// as epoch milliseconds, products as a list, rich text.
std::string taskRecord(Rng& r, std::size_t i) {
  const std::int64_t created = 1704067200000 + static_cast<std::int64_t>(i) * 37'000 +
                               static_cast<std::int64_t>(r.pick(1000));
  boost::json::object o;
  // Padded with zeros to twelve digits, so i = 7 gives a1b2c3d4-000000000007 and the ids keep one
  // length.
  o["id"] = fmt::format("a1b2c3d4-{:012d}", i);
  o["taskNo"] = fmt::format("GD2024{}", 100000 + i);
  o["templateName"] = i % 2 == 0 ? "上门维修" : "安装调试";
  o["state"] = kStates[r.pick(std::size(kStates))];
  o["customerEntity"] = boost::json::object{{"name", kCustomers[r.pick(std::size(kCustomers))]},
                                            {"id", fmt::format("c-{}", r.pick(100000))}};
  o["linkMan"] = boost::json::object{{"name", kPeople[r.pick(std::size(kPeople))]},
                                     {"phone", fmt::format("138{}", 10000000 + r.pick(89999999))}};
  o["taddress"] = boost::json::object{{"province", "广东省"},
                                      {"city", kCities[i % 4]},
                                      {"dist", "南山区"},
                                      {"address", fmt::format("科技园路{}号", r.pick(300))}};
  boost::json::array products;
  // One or two products, so this list is not empty, unlike the labels of record.
  for (std::size_t k = 0, n = 1 + r.pick(2); k < n; ++k)
    products.push_back(boost::json::object{{"name", kProducts[r.pick(std::size(kProducts))]}});
  o["products"] = std::move(products);
  // Two paragraphs and a &nbsp; entity give a reader of rich text both tags and an entity to
  // handle. The trailing i makes each description different.
  o["description"] = fmt::format("<p>{}</p><p>客户&nbsp;备注 {}</p>", kTitles[r.pick(6)], i);
  o["serviceType"] = "维修";
  o["serviceContent"] = "上门检修";
  o["createUser"] = boost::json::object{{"displayName", kPeople[r.pick(std::size(kPeople))]}};
  o["executorUser"] = boost::json::object{{"displayName", kPeople[r.pick(std::size(kPeople))]}};
  o["createTime"] = created;
  o["updateTime"] = created + static_cast<std::int64_t>(r.pick(86'400'000));
  o["source"] = "手动创建";
  o["isPaused"] = 0;
  o["attribute"] = boost::json::object{{"field_1", fmt::format("备注{}", i)}};
  return qor::text::EncodeJSON(o, {.indent = 0}).value();
}

const char* kPartNames[] = {"轴承", "密封圈", "传动皮带", "温度传感器", "压缩机", "滤芯"};
const char* kPartTypes[] = {"配件", "耗材", "工具"};
const char* kUnits[] = {"个", "件", "套", "米"};
const char* kCatalogs[] = {"空调", "电梯", "打印机", "净水器"};

// A spare part as the catalogue search gives it: prices as numbers or numeric text, the enable
// state as a number, the product types as a list of objects, times as epoch milliseconds.
std::string partRecord(Rng& r, std::size_t i) {
  boost::json::object o;
  // This is 2^60 + 1. Doubles of this size lie 256 apart, so neighbouring ids would fall together
  // if they were read as floating point.
  o["id"] = 1152921504606846977ull + i;
  o["serialNumber"] = fmt::format("SPA{:06d}", i + 1);
  o["name"] = fmt::format("{} 型号{:02d}", kPartNames[r.pick(std::size(kPartNames))], r.pick(100));
  o["type"] = kPartTypes[r.pick(std::size(kPartTypes))];
  o["standard"] = fmt::format("规格-{}", 10 + r.pick(90));
  o["unit"] = kUnits[r.pick(std::size(kUnits))];
  // 500 to 500499, kept as an integer so that both prices below derive from the same exact amount.
  std::uint64_t cents = 500 + r.pick(500000);
  // The sale price is one and a half times the cost, rounded down to a whole cent before the
  // division: 501 cents give 1503 / 2 = 751, written as 7.51.
  o["salePrice"] = static_cast<double>(cents * 3 / 2) / 100.0;
  // Every fourth record gives the cost as text with one decimal, the last digit of the cents being
  // dropped: 12345 becomes "123.4". The other records give the number 123.45, so a reader meets
  // both forms within one page.
  if (i % 4 == 0) {
    o["costPrice"] = fmt::format("{}.{}", cents / 100, cents % 100 / 10);
  } else {
    o["costPrice"] = static_cast<double>(cents) / 100.0;
  }
  o["description"] = fmt::format("<p>适用于{}</p>", kCatalogs[r.pick(std::size(kCatalogs))]);
  // One draw in ten on average gives 0; the value is a number here, while materialRecord gives its
  // state as a boolean.
  o["enable"] = r.pick(10) == 0 ? 0 : 1;
  boost::json::array types;
  // Zero to two types, drawn once before the loop; the same catalogue name can come up twice in
  // one list.
  for (std::size_t k = 0, n = r.pick(3); k < n; ++k) {
    types.push_back(boost::json::object{{"catalogId", r.pick(100)},
                                        {"catalogName", kCatalogs[r.pick(std::size(kCatalogs))]}});
  }
  o["productTypeList"] = std::move(types);
  o["createTime"] = 1704067200000 + static_cast<std::int64_t>(i) * 37'000 +
                    static_cast<std::int64_t>(r.pick(1000));
  return qor::text::EncodeJSON(o, {.indent = 0}).value();
}

// The form template of the form benchmark: 30 fields of mixed form types.
struct FormField {
  // Links the two generated files: formFields lists the field under this name and formRecord
  // stores its value under the same one.
  const char* name;
  const char* label;
  // Written out as formType and also used by formValue to choose the shape of the value. A new
  // type needs a case there, or its values are null.
  const char* type;
  // Sent as a string that itself holds JSON, not as a nested object. With nullptr the key is left
  // out of the field list.
  const char* setting;  // JSON text or nullptr
};
// The order matters twice: formFields numbers the fields from it, and formRecord draws their
// values in it, so moving an entry changes the random values in the generated records.
const FormField kFormFields[] = {
    {"field_device", "设备名称", "text", nullptr},
    {"field_model", "型号", "text", nullptr},
    {"field_remark", "备注", "textarea", nullptr},
    {"field_qty", "数量", "number", R"({"showThousandSeparator":true})"},
    {"field_hours", "工时", "number", nullptr},
    {"field_amount", "金额", "currency", R"({"showThousandSeparator":true})"},
    {"field_result", "巡检结果", "select", nullptr},
    {"field_issues", "问题类型", "checkbox", nullptr},
    {"field_level", "紧急程度", "radio", nullptr},
    {"field_check_date", "巡检日期", "date", nullptr},
    {"field_start", "开始时间", "datetime", nullptr},
    {"field_inspector", "巡检人", "user", nullptr},
    {"field_site", "现场地址", "address", nullptr},
    {"field_gps", "定位", "location", nullptr},
    {"field_area", "区域", "cascader", nullptr},
    {"field_store", "仓库", "warehouse", nullptr},
    {"field_express", "物流", "logistics", nullptr},
    {"field_product", "产品", "product", nullptr},
    {"field_tags", "标签", "tag", nullptr},
    {"field_photos", "现场照片", "image", nullptr},
    {"field_customer", "客户", "customer", nullptr},
    {"field_task", "关联工单", "related_task", nullptr},
    {"field_code", "代码块", "jsCodeBlock", nullptr},
    {"field_zone", "时区", "timezone", nullptr},
    {"field_total", "合计", "formula", nullptr},
    {"field_quote", "报价", "quoteSumOfNum", nullptr},
    {"field_summary", "总结", "richtext", nullptr},
    {"field_phone", "联系电话", "text", nullptr},
    {"field_pay", "支付", "pay", nullptr},
    {"field_source", "外部数据", "outDataSource", nullptr},
};

// Chooses the JSON shape by comparing type with each known name in turn. Shapes range from plain
// text and numbers to objects and lists of objects, so that one record covers many decoding paths.
boost::json::value formValue(Rng& r, std::size_t i, std::string_view type) {
  namespace json = boost::json;
  // Drawn on every call, though just the "user" case uses it. Moving it into that case would shift
  // the random sequence for all later fields and change the generated file.
  const char* person = kPeople[r.pick(std::size(kPeople))];
  if (type == "text") return json::string(fmt::format("{}{}", kTitles[r.pick(6)], r.pick(1000)));
  if (type == "textarea" || type == "richtext") {
    return json::string(fmt::format("<p>{}</p><p>第{}次&nbsp;检查</p>", kTitles[r.pick(6)], i % 7));
  }
  // The cast gives a signed integer below 5,000,000. A formula field thus carries a ready number,
  // not an expression.
  if (type == "number" || type == "formula") return static_cast<std::int64_t>(r.pick(5000000));
  if (type == "currency") {
    return json::object{{"number", static_cast<double>(r.pick(10000000)) / 100.0},
                        {"currency", "CNY"}};
  }
  if (type == "select" || type == "radio") return i % 3 == 0 ? "异常" : "正常";
  if (type == "checkbox") return json::array{"漏水", kLabels[r.pick(std::size(kLabels))]};
  // In seconds, while "datetime" below is in milliseconds from the same starting instant. For i =
  // 2 the two give 1704074400 and 1704067320000, so a reader cannot apply one unit to both types.
  if (type == "date") return static_cast<std::int64_t>(1704067200 + i * 3600);
  if (type == "datetime") return static_cast<std::int64_t>(1704067200000 + i * 60000);
  if (type == "user") {
    return json::array{json::object{{"displayName", person}, {"userId", fmt::format("u{}", i)}}};
  }
  if (type == "address") {
    return json::object{{"province", "广东省"},
                        {"city", kCities[i % 4]},
                        {"dist", "南山区"},
                        {"address", fmt::format("科技园路{}号", r.pick(300))}};
  }
  if (type == "location") {
    return json::object{{"address", fmt::format("{}科技园", kCities[i % 4])}, {"lat", 22.5}};
  }
  // The second level contains a slash of its own, so joining the levels with "/" would not show
  // where one ends.
  if (type == "cascader") return json::array{"华南", fmt::format("{}/南山", kCities[i % 4])};
  if (type == "warehouse") {
    return json::object{{"warehouseName", "中心仓"}, {"positionName", fmt::format("A-{}", i % 50)}};
  }
  if (type == "logistics") {
    return json::object{{"company", json::object{{"name", "顺丰"}}},
                        {"no", fmt::format("SF{}", 1000000 + i)}};
  }
  if (type == "product" || type == "outDataSource") {
    return json::array{json::object{{"name", kProducts[r.pick(std::size(kProducts))]}}};
  }
  // The literal 5 is the length of kLabels.
  if (type == "tag") return json::array{json::object{{"tagName", kLabels[r.pick(5)]}}};
  if (type == "image") {
    return json::array{json::object{{"fileName", fmt::format("p{}.jpg", i)},
                                    {"url", "https://files.example.com/p.jpg"}}};
  }
  if (type == "customer") {
    return json::array{json::object{{"name", kCustomers[r.pick(std::size(kCustomers))]}}};
  }
  if (type == "related_task") {
    // Built like the taskNo of record and taskRecord, so form i names the work order that those
    // makers give the same i.
    return json::array{json::object{{"taskNo", fmt::format("GD2024{}", 100000 + i)}}};
  }
  if (type == "jsCodeBlock") return json::object{{"a", "x"}, {"b", fmt::format("{}", i)}};
  if (type == "timezone") return json::object{{"label", "UTC+08:00"}};
  // The nested value has a fee beside a list of materials with a price and a count; it holds no
  // finished total, so a reader has to deal with the parts.
  if (type == "quoteSumOfNum") {
    return json::object{
        {"fee", 10}, {"materials", json::array{json::object{{"salePrice", 2.5}, {"number", 4}}}}};
  }
  if (type == "pay") return json::object{{"payStatus", "已支付"}};
  // Reached just for a type without a case above. Every type in kFormFields has one, so a null in
  // the generated file points to a new table entry that was not handled here.
  return nullptr;
}

// A form content of the benchmark template: system fields and a value for every field.
std::string formRecord(Rng& r, std::size_t i) {
  // No random shift here, unlike the other record makers: creation times are exactly 37 seconds
  // apart, and each update follows one minute later.
  const std::int64_t created = 1704067200000 + static_cast<std::int64_t>(i) * 37'000;
  boost::json::object o;
  o["bizId"] = fmt::format("c0ffee00-{:012d}", i);
  o["serialNumber"] = fmt::format("FC{:06d}", i + 1);
  o["templateBizId"] = "tpl-bench";
  o["templateBizName"] = "设备巡检记录";
  o["flowStatus"] = static_cast<std::int64_t>(1 + r.pick(3));
  o["currentNode"] = "部门审批";
  o["createUser"] = boost::json::object{{"displayName", kPeople[r.pick(std::size(kPeople))]}};
  o["createTime"] = created;
  o["updateTime"] = created + 60000;
  boost::json::array values;
  // Each record carries all the template's fields in table order, with formValue drawing from the
  // same r. One record therefore uses many random values, and a change to one field's draws
  // affects the fields and records after it.
  for (const auto& f : kFormFields) {
    values.push_back(
        boost::json::object{{"fieldName", f.name}, {"value", formValue(r, i, f.type)}});
  }
  o["paasFormValueList"] = std::move(values);
  return qor::text::EncodeJSON(o, {.indent = 0}).value();
}

// The template field list answer of the form benchmark.
std::string formFields() {
  boost::json::array list;
  // Numbers the fields from 1 in table order, so the first is 1 and the last 30.
  std::int64_t order = 1;
  for (const auto& f : kFormFields) {
    boost::json::object o{{"fieldName", f.name},
                          {"displayName", f.label},
                          {"formType", f.type},
                          {"orderId", order++}};
    // Assigning a C string makes a JSON string, so the quotes inside the setting are escaped in
    // the output and a reader has to parse it a second time.
    if (f.setting != nullptr) o["setting"] = f.setting;
    list.push_back(std::move(o));
  }
  boost::json::object data{{"paasFormFieldVOList", std::move(list)}};
  // The envelope is plain text around the encoded object: the raw string opens the outer object
  // and the final "}\n" closes it.
  return R"({"success":true,"code":0,"message":"ok","result":)" +
         qor::text::EncodeJSON(data, {.indent = 0}).value() + "}\n";
}

// Writes an answer of records made by make: head, the records, tail.
int writeAnswer(const char* path, const std::string& head, std::size_t records,
                std::string (*make)(Rng&, std::size_t), const std::string& tail = "]}}\n") {
  // A fresh generator for each file, so the records do not depend on anything written before. With
  // the same maker, a shorter file holds the first records of a longer one.
  Rng r;
  // The whole answer is collected in memory before the file is opened, so memory use grows with
  // the number of records.
  std::string out = head;
  for (std::size_t i = 0; i < records; ++i) {
    // A comma goes before each record but the first. With 0 records nothing is added, and head and
    // tail together form an empty list.
    if (i > 0) out.push_back(',');
    out += make(r, i);
  }
  // The tail must close exactly what the head opened. The default closes the list, the result
  // object and the envelope.
  out += tail;
  std::ofstream f(path, std::ios::binary);
  f << out;
  // One check covers both failures: a stream that could not be opened stays in its failed state
  // through the write, and the flush brings out errors of data still in the buffer.
  if (!f.flush()) {
    std::cerr << "cannot write " << path << "\n";
    return 1;
  }
  return 0;
}

// The doubled braces in the format string stand for single ones in the output; the lone {} takes
// the total. All records go on one page, so total equals the length of the list.
int generate(const char* path, std::size_t records) {
  return writeAnswer(
      path,
      fmt::format(
          R"({{"success":true,"code":0,"message":"ok","result":{{"total":{},"pageNo":1,"list":[)",
          records),
      records, record);
}

// Here the list is named "content" and comes with totalElements, number and size, unlike the
// "list" of generate. The adjacent raw strings join into one format string, whose two placeholders
// both take the record count.
int generateTasks(const char* path, std::size_t records) {
  return writeAnswer(path,
                     fmt::format(R"({{"success":true,"code":0,"message":"ok","result":{{)"
                                 R"("totalElements":{},"number":0,"size":{},"content":[)",
                                 records, records),
                     records, taskRecord);
}

const char* kMaterialNames[] = {"商用空调室外机", "压缩机", "冷凝器", "蒸发器", "电机", "控制板"};
const char* kProperties[] = {"整机", "备件", "耗材"};

// A warehouse material as the material search gives it: prices as numbers or numeric text, the
// enable state as a boolean, times as epoch milliseconds.
std::string materialRecord(Rng& r, std::size_t i) {
  boost::json::object o;
  o["id"] = 1152921504606846977ull + i;
  o["sn"] = fmt::format("WL{:06d}", i + 1);
  o["name"] =
      fmt::format("{} {:02d}", kMaterialNames[r.pick(std::size(kMaterialNames))], r.pick(100));
  o["property"] = kProperties[r.pick(std::size(kProperties))];
  o["unit"] = kUnits[r.pick(std::size(kUnits))];
  o["standard"] = fmt::format("规格-{}", 10 + r.pick(90));
  o["description"] = fmt::format("<p>适用于{}</p>", kCatalogs[r.pick(std::size(kCatalogs))]);
  // A boolean that is false for one draw in ten on average, the draw being 0.
  o["materialStatus"] = r.pick(10) != 0;
  std::uint64_t cents = 500 + r.pick(500000);
  o["salePrice"] = static_cast<double>(cents * 3 / 2) / 100.0;
  if (i % 4 == 0) {
    // Keeps both decimals with a leading zero: 1205 cents become "12.05", where a plain {} would
    // give "12.5".
    o["costPrice"] = fmt::format("{}.{:02d}", cents / 100, cents % 100);
  } else {
    o["costPrice"] = static_cast<double>(cents) / 100.0;
  }
  o["createUserName"] = kPeople[r.pick(std::size(kPeople))];
  o["createTime"] = 1704067200000 + static_cast<std::int64_t>(i) * 41'000 +
                    static_cast<std::int64_t>(r.pick(1000));
  return qor::text::EncodeJSON(o, {.indent = 0}).value();
}

// There is no envelope, so the head opens a single object and the default tail would close one too
// many; the tail is therefore passed in. The head is used as it stands, with single braces, while
// the tail goes through fmt and needs }} for one.
int generateParts(const char* path, std::size_t records) {
  return writeAnswer(path, "{\"list\":[", records, partRecord,
                     fmt::format("],\"pageNum\":1,\"pageSize\":{},\"total\":{},\"pages\":1}}\n",
                                 records, records));
}

// The head opens the envelope, the result object and the list, which matches the default tail of
// writeAnswer.
int generateMaterials(const char* path, std::size_t records) {
  return writeAnswer(path,
                     fmt::format(R"({{"success":true,"code":0,"message":"ok","result":{{)"
                                 R"("total":{},"pages":1,"pageNum":1,"pageSize":{},"list":[)",
                                 records, records),
                     records, materialRecord);
}

// Writes two files that belong together, as both take their field names and types from
// kFormFields. The field list comes first, and if it fails the records are not written; if the
// records fail, the field list stays on disk.
int generateForms(const char* path, std::size_t records, const char* fieldsPath) {
  std::ofstream fields(fieldsPath, std::ios::binary);
  fields << formFields();
  // Flushing before the check makes write errors visible while they can still be returned as exit
  // code 1.
  if (!fields.flush()) {
    std::cerr << "cannot write " << fieldsPath << "\n";
    return 1;
  }
  return writeAnswer(path,
                     fmt::format(R"({{"success":true,"code":0,"message":"ok","result":{{)"
                                 R"("total":{},"pages":1,"pageNum":1,"pageSize":{},"list":[)",
                                 records, records),
                     records, formRecord);
}

// Reads the whole file into one buffer, encodes it, unwraps it and prints the result. Only the
// payload goes to standard output; messages go to standard error, so the output can be compared or
// piped.
int decode(const char* path) {
  std::string body;
  {
    // ios::ate opens the file at its end, so tellg() gives the size, and seekg(0) must follow
    // before reading. The block around this closes the file before decoding starts.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) {
      std::cerr << "cannot read " << path << "\n";
      return 1;
    }
    auto size = static_cast<std::size_t>(f.tellg());
    f.seekg(0);
    // As the service client does: room for a quarter more, so the payload fits in the same
    // memory afterwards.
    body.reserve(size + size / 4);
    // The order matters: after reserve, because the buffer must have its final address and
    // capacity, and before the read fills it. The resize below stays within that capacity and so
    // does not move the buffer.
    qor::client::AdviseHugePages(body.data(), body.capacity());
    // Reads straight into the string without first filling it with zeros, as resize would. The
    // returned gcount() becomes the length, so a short read leaves just the bytes that arrived.
    body.resize_and_overwrite(size, [&](char* p, std::size_t n) {
      f.read(p, static_cast<std::streamsize>(n));
      return static_cast<std::size_t>(f.gcount());
    });
  }
  // The same steps as a service client: decode and encode in one pass, let the envelope pick
  // the payload, write it into the memory of the answer's text.
  auto encoded = qor::client::EncodeAnswer(body);
  if (!encoded) {
    std::cerr << "decode response: " << encoded.error().message() << "\n";
    return 1;
  }
  // Both the encoded answer and the body are given away here, so neither may be used afterwards.
  // The common envelope is applied to whatever file was named, as the command line offers no
  // choice.
  auto payload = qor::client::PayloadBytes(std::move(*encoded), qor::client::CommonEnvelope("task"),
                                           std::move(body));
  if (!payload) {
    std::cerr << payload.error().message() << "\n";
    return 1;
  }
  // Written by length, so the payload needs no terminating zero and may contain zero bytes.
  std::fwrite(payload->data(), 1, payload->size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

}  // namespace

// Each mode needs both its word and its argument count; otherwise the call falls through to the
// usage text. Only "generate" has a default count. strtoul gives 0 for text that is not a number,
// which produces an answer with an empty list.
int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "generate") {
    return generate(argv[2], argc >= 4 ? std::strtoul(argv[3], nullptr, 10) : 60000);
  }
  if (argc == 4 && std::string(argv[1]) == "generate-tasks") {
    return generateTasks(argv[2], std::strtoul(argv[3], nullptr, 10));
  }
  if (argc == 4 && std::string(argv[1]) == "generate-parts") {
    return generateParts(argv[2], std::strtoul(argv[3], nullptr, 10));
  }
  if (argc == 4 && std::string(argv[1]) == "generate-materials") {
    return generateMaterials(argv[2], std::strtoul(argv[3], nullptr, 10));
  }
  if (argc == 5 && std::string(argv[1]) == "generate-forms") {
    return generateForms(argv[2], std::strtoul(argv[3], nullptr, 10), argv[4]);
  }
  // Any single argument is taken as a file to decode, even a mode word such as "generate" on its
  // own.
  if (argc == 2) return decode(argv[1]);
  std::cerr << "usage: bench-envelope generate FILE [RECORDS] | generate-tasks FILE RECORDS | "
               "generate-parts FILE RECORDS | generate-materials FILE RECORDS | "
               "generate-forms FILE RECORDS FIELDS | "
               "bench-envelope FILE\n";
  // Wrong usage returns 2, which keeps it apart from the 1 that the modes return when reading,
  // writing or decoding fails.
  return 2;
}
