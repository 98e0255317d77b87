// The formatting core of the readable views: the value helpers per value, and a table of
// 10,000 rows of 16 columns of Chinese text beside the same rows written as JSON, the cost the
// table must stay within twice of.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "dataformat/common/date_time.h"
#include "dataformat/common/display_name.h"
#include "dataformat/common/records.h"
#include "dataformat/common/value_text.h"
#include "dataformat/common/write_table.h"
#include "output/render_table.h"
#include "output/write.h"
#include "text/json.h"

namespace {

namespace common = qor::dataformat::common;

// A stream that only counts what is written to it, so the writers are measured without the
// cost of keeping their text.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t count = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++count;
    return traits_type::not_eof(c);
  }
};

boost::json::value parse(const char* json) {
  auto v = qor::text::ParseJSON(json);
  if (!v) std::abort();
  return *v;
}

void runPerValue(benchmark::State& state, const boost::json::value& v,
                 std::string (*format)(const boost::json::value&)) {
  for (auto _ : state) {
    std::string s = format(v);
    benchmark::DoNotOptimize(s);
  }
}

// ---- String ----
void BM_String_Text(benchmark::State& state) {
  runPerValue(state, boost::json::value("  维修工单 A-1024  "), common::String);
}
BENCHMARK(BM_String_Text);
void BM_String_Integer(benchmark::State& state) {
  runPerValue(state, boost::json::value(1709618829123), common::String);
}
BENCHMARK(BM_String_Integer);
void BM_String_Double(benchmark::State& state) {
  runPerValue(state, boost::json::value(1234.5678), common::String);
}
BENCHMARK(BM_String_Double);
void BM_String_List(benchmark::State& state) {
  runPerValue(state, parse(R"(["安装", "", "维修", 3])"), common::String);
}
BENCHMARK(BM_String_List);
void BM_String_Object(benchmark::State& state) {
  runPerValue(state, parse(R"({"name":"张三","id":1024,"dept":"服务部"})"), common::String);
}
BENCHMARK(BM_String_Object);

// ---- FormatDateTime ----
// The local zone is fixed so every run converts alike.
void setZone() {
  ::setenv("TZ", "CST-8", 1);
  ::tzset();
}
void BM_FormatDateTime_EpochMillis(benchmark::State& state) {
  setZone();
  runPerValue(state, boost::json::value(1709618829123), common::FormatDateTime);
}
BENCHMARK(BM_FormatDateTime_EpochMillis);
void BM_FormatDateTime_ISO(benchmark::State& state) {
  setZone();
  runPerValue(state, boost::json::value("2024-03-05 14:07:09"), common::FormatDateTime);
}
BENCHMARK(BM_FormatDateTime_ISO);
void BM_FormatDateTime_ISOZone(benchmark::State& state) {
  setZone();
  runPerValue(state, boost::json::value("2024-03-05T14:07:09.123+08:00"), common::FormatDateTime);
}
BENCHMARK(BM_FormatDateTime_ISOZone);
void BM_FormatDateTime_RFC1123(benchmark::State& state) {
  setZone();
  runPerValue(state, boost::json::value("Tue, 05 Mar 2024 14:07:09 GMT"), common::FormatDateTime);
}
BENCHMARK(BM_FormatDateTime_RFC1123);
void BM_FormatDateTime_NoDate(benchmark::State& state) {
  setZone();
  runPerValue(state, boost::json::value("Monthly inspection"), common::FormatDateTime);
}
BENCHMARK(BM_FormatDateTime_NoDate);

// ---- FormatDisplayName ----
void BM_FormatDisplayName_Object(benchmark::State& state) {
  runPerValue(state, parse(R"({"id":"u-1024","displayName":"","name":"张三","phone":"138"})"),
              common::FormatDisplayName);
}
BENCHMARK(BM_FormatDisplayName_Object);
void BM_FormatDisplayName_List(benchmark::State& state) {
  runPerValue(state, parse(R"([{"id":1,"displayName":"张三"},{"id":2,"name":"李四"},{"id":3}])"),
              common::FormatDisplayName);
}
BENCHMARK(BM_FormatDisplayName_List);

// ---- WriteTable against the JSON writer ----
constexpr int kRows = 10'000;
constexpr int kColumns = 16;

// 10,000 rows of 16 columns of Chinese text of 2 to 13 characters, the same on every run.
const common::ListView& tableResult() {
  static const common::ListView result = [] {
    static const char* const kWords[] = {"工单",     "客户", "维修", "安装",   "服务",   "备件",
                                         "仓库",     "产品", "事件", "已完成", "进行中", "上海市",
                                         "浦东新区", "张三", "李四", "联系人"};
    common::ListView r;
    for (int c = 0; c < kColumns; ++c) {
      r.Columns.push_back({"field" + std::to_string(c), std::string(kWords[c]) + "列", "text", ""});
    }
    unsigned seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) & 0x7fff;
    };
    r.Rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      boost::json::object row;
      for (int c = 0; c < kColumns; ++c) {
        std::string text;
        int words = 1 + static_cast<int>(next() % 5);
        for (int w = 0; w < words; ++w)
          text += kWords[next() % 16];
        row[r.Columns[static_cast<std::size_t>(c)].Field] = text;
      }
      r.Rows.push_back(std::move(row));
    }
    return r;
  }();
  return result;
}

const boost::json::value& tableRowsJSON() {
  static const boost::json::value rows = [] {
    boost::json::array a;
    for (const auto& row : tableResult().Rows)
      a.push_back(row);
    return boost::json::value(std::move(a));
  }();
  return rows;
}

void BM_WriteTable_10000x16_CJK(benchmark::State& state) {
  const auto& result = tableResult();
  std::size_t bytes = 0;
  for (auto _ : state) {
    CountingBuffer buffer;
    std::ostream out(&buffer);
    if (auto r = common::WriteTable(out, result); !r) state.SkipWithError("write failed");
    bytes = buffer.count;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteTable_10000x16_CJK)->Unit(benchmark::kMillisecond);

// The same table fitted to a terminal of 80 columns (cells wrapped, columns left out) and of
// 400 (cells wrapped, every column kept), side by side with the table as it is.
void writeFitted(benchmark::State& state, std::size_t width) {
  const auto& result = tableResult();
  std::size_t bytes = 0;
  std::size_t dropped = 0;
  for (auto _ : state) {
    CountingBuffer buffer;
    std::ostream out(&buffer);
    qor::output::FitTables fit({&out, width, [&dropped](std::size_t n) { dropped = n; }});
    if (auto r = common::WriteTable(out, result); !r) state.SkipWithError("write failed");
    bytes = buffer.count;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["dropped"] = static_cast<double>(dropped);
}
void BM_WriteTable_10000x16_CJK_Fitted80(benchmark::State& state) {
  writeFitted(state, 80);
}
BENCHMARK(BM_WriteTable_10000x16_CJK_Fitted80)->Unit(benchmark::kMillisecond);
void BM_WriteTable_10000x16_CJK_Fitted400(benchmark::State& state) {
  writeFitted(state, 400);
}
BENCHMARK(BM_WriteTable_10000x16_CJK_Fitted400)->Unit(benchmark::kMillisecond);

void writeJSON(benchmark::State& state, const char* format) {
  const auto& rows = tableRowsJSON();
  std::size_t bytes = 0;
  for (auto _ : state) {
    CountingBuffer buffer;
    std::ostream out(&buffer);
    if (auto r = qor::output::Write(out, format, rows); !r) state.SkipWithError("write failed");
    bytes = buffer.count;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
// The same rows as an array of objects, indented (the default format) and compact.
void BM_WriteJSON_10000x16_CJK(benchmark::State& state) {
  writeJSON(state, "json");
}
BENCHMARK(BM_WriteJSON_10000x16_CJK)->Unit(benchmark::kMillisecond);
void BM_WriteRawJSON_10000x16_CJK(benchmark::State& state) {
  writeJSON(state, "raw");
}
BENCHMARK(BM_WriteRawJSON_10000x16_CJK)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The rows are made before any measurement, so that a run under callgrind with
  // --toggle-collect on one BM_ function counts the writer alone.
  tableRowsJSON();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
