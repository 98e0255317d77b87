// A small deterministic random source for the seeded data set. SplitMix64 gives the same
// numbers on every platform and compiler, unlike the standard library's distributions.
#pragma once

#include <cstdint>
#include <iterator>

namespace qor::sandbox {

// Mixes x into a well-spread 64-bit value (the SplitMix64 finaliser). Never fails.
constexpr std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// The seed of record `index` of the table `salt` in a data set seeded with `seed`.
constexpr std::uint64_t RecordSeed(std::uint64_t seed, std::uint64_t salt, std::uint64_t index) {
  return Mix(Mix(seed ^ (salt * 0x100000001b3ULL)) + index);
}

class Rng {
 public:
  explicit constexpr Rng(std::uint64_t seed) : state_(seed) {}

  constexpr std::uint64_t Next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A number in [0, n); 0 when n is 0.
  constexpr std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : Next() % n; }
  // A number in [lo, hi].
  constexpr std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(hi - lo) + 1));
  }
  // True with the given chance in percent.
  constexpr bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }
  // One element of a non-empty array or container.
  template <class C>
  constexpr const auto& Pick(const C& items) {
    return items[Below(std::size(items))];
  }

 private:
  std::uint64_t state_;
};

}  // namespace qor::sandbox
