// Seeded picks: how generated records choose values from a record's random stream. Each pick
// draws a fixed number of values, so a record looks the same on every run with the same seed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sandbox/rng.h"

namespace qor::sandbox {

// A value with its weight in a weighted choice.
struct Weighted {
  std::string_view value;
  int weight;
};

// One value of a non-empty weighted table, chosen with one draw.
constexpr std::string_view PickWeighted(Rng& r, std::span<const Weighted> table) {
  int total = 0;
  for (const auto& w : table)
    total += w.weight;
  int x = static_cast<int>(r.Below(static_cast<std::uint64_t>(total)));
  for (const auto& w : table) {
    if (x < w.weight) return w.value;
    x -= w.weight;
  }
  return table.front().value;
}

// The index of one of the `count` seeded records of a table (Dataset::seeded), or nothing for an
// empty table. Draws once, and not at all for an empty table.
constexpr std::optional<std::size_t> PickSeeded(Rng& r, std::int64_t count) {
  if (count <= 0) return std::nullopt;
  return static_cast<std::size_t>(r.Below(static_cast<std::uint64_t>(count)));
}

}  // namespace qor::sandbox
