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
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

const char* kTitles[] = {"空调不制冷，需要上门检修", "电梯异响报修",
                         "打印机卡纸，无法正常使用", "净水器滤芯更换",
                         "服务器机柜温度告警",       "门禁系统无法识别工卡"};
const char* kCustomers[] = {"上海云帆科技有限公司", "杭州西湖数据服务有限公司",
                            "北京海淀精密仪器厂", "深圳南山智能制造有限公司"};
const char* kPeople[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊"};
const char* kCities[] = {"上海市", "杭州市", "北京市", "深圳市"};
const char* kLabels[] = {"紧急", "VIP客户", "保内", "二次上门", "待回访"};

std::string record(Rng& r, std::size_t i) {
  const std::int64_t created = 1704067200000 + static_cast<std::int64_t>(i) * 37'000 +
                               static_cast<std::int64_t>(r.pick(1000));
  boost::json::object o;
  o["taskNo"] = fmt::format("GD2024{}", 100000 + i);
  o["id"] = 1790000000000000000ull + i * 7919;
  o["title"] = kTitles[r.pick(std::size(kTitles))];
  o["state"] = static_cast<std::int64_t>(r.pick(6));
  o["createTime"] = created;
  o["updateTime"] = created + static_cast<std::int64_t>(r.pick(86'400'000));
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
  for (std::size_t k = 0, n = r.pick(3); k < n; ++k) {
    labels.push_back(boost::json::object{{"name", kLabels[r.pick(std::size(kLabels))]},
                                         {"id", static_cast<std::int64_t>(r.pick(100))}});
  }
  o["labels"] = std::move(labels);
  o["amount"] = static_cast<double>(r.pick(1'000'000)) / 100.0;
  if (i % 3 == 0) o["remark"] = "<b>加急</b>&回访";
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
  for (std::size_t k = 0, n = 1 + r.pick(2); k < n; ++k)
    products.push_back(boost::json::object{{"name", kProducts[r.pick(std::size(kProducts))]}});
  o["products"] = std::move(products);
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
  o["id"] = 1152921504606846977ull + i;
  o["serialNumber"] = fmt::format("SPA{:06d}", i + 1);
  o["name"] = fmt::format("{} 型号{:02d}", kPartNames[r.pick(std::size(kPartNames))], r.pick(100));
  o["type"] = kPartTypes[r.pick(std::size(kPartTypes))];
  o["standard"] = fmt::format("规格-{}", 10 + r.pick(90));
  o["unit"] = kUnits[r.pick(std::size(kUnits))];
  std::uint64_t cents = 500 + r.pick(500000);
  o["salePrice"] = static_cast<double>(cents * 3 / 2) / 100.0;
  if (i % 4 == 0) {
    o["costPrice"] = fmt::format("{}.{}", cents / 100, cents % 100 / 10);
  } else {
    o["costPrice"] = static_cast<double>(cents) / 100.0;
  }
  o["description"] = fmt::format("<p>适用于{}</p>", kCatalogs[r.pick(std::size(kCatalogs))]);
  o["enable"] = r.pick(10) == 0 ? 0 : 1;
  boost::json::array types;
  for (std::size_t k = 0, n = r.pick(3); k < n; ++k) {
    types.push_back(boost::json::object{{"catalogId", r.pick(100)},
                                        {"catalogName", kCatalogs[r.pick(std::size(kCatalogs))]}});
  }
  o["productTypeList"] = std::move(types);
  o["createTime"] = 1704067200000 + static_cast<std::int64_t>(i) * 37'000 +
                    static_cast<std::int64_t>(r.pick(1000));
  return qor::text::EncodeJSON(o, {.indent = 0}).value();
}

// Writes an answer of records made by make: head, the records, tail.
int writeAnswer(const char* path, const std::string& head, std::size_t records,
                std::string (*make)(Rng&, std::size_t), const std::string& tail = "]}}\n") {
  Rng r;
  std::string out = head;
  for (std::size_t i = 0; i < records; ++i) {
    if (i > 0) out.push_back(',');
    out += make(r, i);
  }
  out += tail;
  std::ofstream f(path, std::ios::binary);
  f << out;
  if (!f.flush()) {
    std::cerr << "cannot write " << path << "\n";
    return 1;
  }
  return 0;
}

int generate(const char* path, std::size_t records) {
  return writeAnswer(
      path,
      fmt::format(
          R"({{"success":true,"code":0,"message":"ok","result":{{"total":{},"pageNo":1,"list":[)",
          records),
      records, record);
}

int generateTasks(const char* path, std::size_t records) {
  return writeAnswer(path,
                     fmt::format(R"({{"success":true,"code":0,"message":"ok","result":{{)"
                                 R"("totalElements":{},"number":0,"size":{},"content":[)",
                                 records, records),
                     records, taskRecord);
}

int generateParts(const char* path, std::size_t records) {
  return writeAnswer(path, "{\"list\":[", records, partRecord,
                     fmt::format("],\"pageNum\":1,\"pageSize\":{},\"total\":{},\"pages\":1}}\n",
                                 records, records));
}

int decode(const char* path) {
  std::string body;
  {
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
    qor::client::AdviseHugePages(body.data(), body.capacity());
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
  auto payload = qor::client::PayloadBytes(std::move(*encoded), qor::client::CommonEnvelope("task"),
                                           std::move(body));
  if (!payload) {
    std::cerr << payload.error().message() << "\n";
    return 1;
  }
  std::fwrite(payload->data(), 1, payload->size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

}  // namespace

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
  if (argc == 2) return decode(argv[1]);
  std::cerr << "usage: bench-envelope generate FILE [RECORDS] | generate-tasks FILE RECORDS | "
               "generate-parts FILE RECORDS | bench-envelope FILE\n";
  return 2;
}
