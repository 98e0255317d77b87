// The work-order search view over an answer of 10,000 work orders: decoding the answer, formatting
// its 16 default columns, and both together, the part of `task search --format-data` that runs
// after the answer has arrived.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "dataformat/common/decode.h"
#include "dataformat/task/format.h"

namespace {

namespace task = qor::dataformat::task;

// One page of n work orders with every value shape the default columns show: references as
// objects, product lists, epoch milliseconds, rich text and custom fields in attribute.
std::string answer(int n) {
  std::string out = R"({"content":[)";
  for (int i = 0; i < n; ++i) {
    if (i > 0) out.push_back(',');
    std::string id = std::to_string(i);
    out +=
        R"({"id":"8a1f)" + id + R"(","taskNo":"TS2024)" + id +
        R"(","templateName":"上门维修","templateId":"t-1","state":")" +
        (i % 3 == 0   ? "finished"
         : i % 3 == 1 ? "processing"
                      : "allocated") +
        R"(","customerEntity":{"id":"c)" + id + R"(","name":"华东客户)" + id +
        R"("},"linkMan":{"name":"张三","phone":"1380000)" + id +
        R"("},"taddress":{"province":"浙江省","city":"杭州市","district":"西湖区","detailAddress":"文三路)" +
        id + R"(号"},"products":[{"name":"空调 A)" + id +
        R"("},{"name":"外机"}],"description":"<p>不制冷&nbsp;请尽快<br>处理</p>","serviceType":"维修","serviceContent":[{"name":"上门"}],"createUser":{"displayName":"李四","userId":"u1"},"executorUser":{"displayName":"王五"},"createTime":)" +
        std::to_string(1709618829123 + i) + R"(,"updateTime":)" +
        std::to_string(1709718829000 + i) +
        R"(,"source":"手动创建","attribute":{"field_1":"x","isRepeatRepair":"否"}})";
  }
  out += R"(],"number":0,"size":)" + std::to_string(n) + R"(,"totalElements":)" +
         std::to_string(n) + R"(,"totalPages":1})";
  return out;
}

void setZone() {
  ::setenv("TZ", "CST-8", 1);
  ::tzset();
}

void BM_TaskSearch_Decode_10000(benchmark::State& state) {
  std::string raw = answer(10000);
  for (auto _ : state) {
    auto v = qor::dataformat::common::DecodeGeneric(raw);
    benchmark::DoNotOptimize(v);
  }
  state.counters["answerMB"] = static_cast<double>(raw.size()) / 1e6;
}
BENCHMARK(BM_TaskSearch_Decode_10000)->Unit(benchmark::kMillisecond);

void BM_TaskSearch_FormatDecoded_10000x16(benchmark::State& state) {
  setZone();
  auto v = qor::dataformat::common::DecodeGeneric(answer(10000));
  if (!v) std::abort();
  for (auto _ : state) {
    auto r = task::FormatDecodedSearchResult(*v, {}, false, {});
    if (r.Rows.size() != 10000 || r.Columns.size() != 16) std::abort();
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_TaskSearch_FormatDecoded_10000x16)->Unit(benchmark::kMillisecond);

void BM_TaskSearch_FormatRaw_10000x16(benchmark::State& state) {
  setZone();
  std::string raw = answer(10000);
  for (auto _ : state) {
    auto r = task::FormatSearchResult(raw, {}, false, {});
    if (!r) std::abort();
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_TaskSearch_FormatRaw_10000x16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
