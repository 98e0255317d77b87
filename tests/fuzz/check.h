// What the fuzz targets share: the check that ends a run with a report, and the splitting of
// one input into several.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace qor::fuzz {

// Reports the failed check with the two texts that disagree (either may be empty) and aborts,
// which libFuzzer records as a crash and the corpus replay as a failed test.
[[noreturn]] inline void CheckFailed(const char* file, int line, const char* condition,
                                     std::string_view got = {}, std::string_view want = {}) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  if (!got.empty() || !want.empty()) {
    std::fprintf(stderr, "  got:  %.*s\n  want: %.*s\n", static_cast<int>(got.size()), got.data(),
                 static_cast<int>(want.size()), want.data());
  }
  std::abort();
}

// The input of LLVMFuzzerTestOneInput as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Splits in at every sep into at most maxParts parts; the last part keeps the rest, separators
// included. An empty input gives one empty part.
inline std::vector<std::string_view> Split(std::string_view in, char sep,
                                           std::size_t maxParts = SIZE_MAX) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < maxParts) {
    auto at = in.find(sep);
    if (at == std::string_view::npos) break;
    parts.push_back(in.substr(0, at));
    in.remove_prefix(at + 1);
  }
  parts.push_back(in);
  return parts;
}

}  // namespace qor::fuzz

// Aborts the run when cond is false.
#define QOR_FUZZ_CHECK(cond) \
  ((cond) ? (void)0 : ::qor::fuzz::CheckFailed(__FILE__, __LINE__, #cond))
// Aborts the run when got and want (texts) differ, showing both.
#define QOR_FUZZ_CHECK_EQ(got, want)                                                      \
  do {                                                                                    \
    const auto& qorGot_ = (got);                                                          \
    const auto& qorWant_ = (want);                                                        \
    if (!(qorGot_ == qorWant_)) {                                                         \
      ::qor::fuzz::CheckFailed(__FILE__, __LINE__, #got " == " #want, qorGot_, qorWant_); \
    }                                                                                     \
  } while (false)
