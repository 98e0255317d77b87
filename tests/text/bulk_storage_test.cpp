#include "text/bulk_storage.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qor::text {
namespace {

// Blocks of every kind (the first small ones, huge-page ones, one larger than a huge page) hand
// out aligned memory that no later allocation overwrites.
TEST(BulkStorage, AllocationsAreAlignedAndKeptApart) {
  auto storage = MakeBulkStorage();
  struct Piece {
    unsigned char* at;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Piece> pieces;
  const std::size_t sizes[] = {1, 7, 24, 4096, 100000, 3u << 20, 5, 1u << 20};
  const std::size_t aligns[] = {1, 8, 16, 64};
  for (int round = 0; round < 40; ++round) {
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
      std::size_t size = sizes[i], align = aligns[(i + round) % std::size(aligns)];
      if (size > 4096 && round % 8 != 0) continue;
      auto* p = static_cast<unsigned char*>(storage->allocate(size, align));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << size << " " << align;
      auto fill = static_cast<unsigned char>(pieces.size() * 37 + 1);
      std::memset(p, fill, size);
      pieces.push_back({p, size, fill});
    }
  }
  for (const auto& piece : pieces) {
    for (std::size_t k : {std::size_t{0}, piece.size / 2, piece.size - 1})
      ASSERT_EQ(piece.at[k], piece.fill) << piece.size;
  }
}

// A document built in the storage equals the same document built on the heap, and outlives
// the storage_ptr it was made with.
TEST(BulkStorage, HoldsDocuments) {
  boost::json::array want;
  std::optional<boost::json::value> got;
  {
    auto storage = MakeBulkStorage();
    boost::json::array rows(storage);
    for (int i = 0; i < 50000; ++i) {
      boost::json::object row(storage);
      row["id"] = i;
      row["name"] = "a name long enough to leave the small buffer " + std::to_string(i);
      want.push_back(boost::json::object{{"id", i}, {"name", row["name"].as_string()}});
      rows.push_back(std::move(row));
    }
    got.emplace(std::move(rows));
  }
  EXPECT_EQ(*got, boost::json::value(want));
}

}  // namespace
}  // namespace qor::text
