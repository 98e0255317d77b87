// Loading and validating the built-in spec catalogue, the start-up cost of every command that
// looks a method up. Compared side by side with decoding the same 27 YAML files at run time
// (what the catalogue would cost without build-time decoding) and with a lookup served from
// the process cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "registry/registry.h"
#include "spec/load.h"
#include "spec/normalize.h"
#include "spec/parse.h"
#include "sys/read_file.h"

namespace {

// The whole built-in catalogue turned into records, validated and sorted.
void BM_CatalogueLoadAndValidate(benchmark::State& state) {
  for (auto _ : state) {
    auto files = qor::spec::ReadEmbedded();
    auto methods = qor::registry::RegisterMethods(std::move(*files));
    if (!methods || methods->size() != 189) state.SkipWithError("catalogue is not as expected");
    benchmark::DoNotOptimize(methods);
  }
}
BENCHMARK(BM_CatalogueLoadAndValidate)->Unit(benchmark::kMicrosecond);

// The first lookup of a run: stat of the missing "specs", the catalogue, the cache filled.
void BM_FirstLookup(benchmark::State& state) {
  for (auto _ : state) {
    qor::registry::ClearCache();
    auto m = qor::registry::LookupFromSpecs("specs", "task", "task-query", "search");
    if (!m) state.SkipWithError(m.error().message().c_str());
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_FirstLookup)->Unit(benchmark::kMicrosecond);

// Every later lookup of the run.
void BM_CachedLookup(benchmark::State& state) {
  for (auto _ : state) {
    auto m = qor::registry::LookupFromSpecs("specs", "task", "task-query", "search");
    if (!m) state.SkipWithError(m.error().message().c_str());
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_CachedLookup)->Unit(benchmark::kMicrosecond);

// The same catalogue decoded from its YAML text at run time (files already in memory).
void BM_CatalogueFromYAMLAndValidate(benchmark::State& state) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& e : std::filesystem::recursive_directory_iterator(QOR_BENCH_SPEC_DIR)) {
    if (!e.is_regular_file()) continue;
    auto text = qor::sys::ReadFile(e.path().string());
    if (!text) {
      state.SkipWithError(text.error().message().c_str());
      return;
    }
    texts.emplace_back(e.path().string(), std::move(*text));
  }
  for (auto _ : state) {
    qor::spec::LoadedFiles files;
    for (const auto& [path, text] : texts) {
      auto f = qor::spec::ParseFile(text);
      if (!f) state.SkipWithError(f.error().message().c_str());
      qor::spec::normalize(*f);
      files.push_back({std::move(*f), path});
    }
    auto methods = qor::registry::RegisterMethods(std::move(files));
    if (!methods || methods->size() != 189) state.SkipWithError("catalogue is not as expected");
    benchmark::DoNotOptimize(methods);
  }
}
BENCHMARK(BM_CatalogueFromYAMLAndValidate)->Unit(benchmark::kMicrosecond);

// Console output, then the ratios of the runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double built = times_["BM_CatalogueLoadAndValidate"];
    double yaml = times_["BM_CatalogueFromYAMLAndValidate"];
    double cached = times_["BM_CachedLookup"];
    if (built > 0 && yaml > 0) {
      std::printf("YAML decoded at run time / built-in catalogue: %.1fx (CPU time)\n",
                  yaml / built);
    }
    if (built > 0 && cached > 0) {
      std::printf("built-in catalogue / cached lookup:            %.0fx (CPU time)\n",
                  built / cached);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // The build directory of the benchmarks holds no "specs", so "specs" is the built-in catalogue.
  if (::chdir(QOR_BENCH_WORK_DIR) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
