#include "client/rope.h"

#include <gtest/gtest.h>

#include <random>

namespace qor::client {
namespace {

// Ropes built from any mix of appends, adopted strings and other ropes read back as the plain
// concatenation, across the inline head, growing pieces and handed-over pieces.
TEST(Rope, MoveIntoGivesTheConcatenation) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Rope rope;
    std::string want;
    for (int step = 0; step < 200; ++step) {
      std::size_t n = std::uniform_int_distribution<std::size_t>(0, 3)(rng) == 0
                          ? std::uniform_int_distribution<std::size_t>(0, 300000)(rng)
                          : std::uniform_int_distribution<std::size_t>(0, 100)(rng);
      std::string text(n, static_cast<char>('a' + step % 26));
      switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
        case 0:
          rope.Append(text);
          break;
        case 1: {
          Rope other;
          other.Append(text);
          other.Append("|");
          rope.Append(std::move(other));
          EXPECT_TRUE(other.empty());
          text += "|";
          break;
        }
        default:
          rope.Adopt(std::string(text));
      }
      want += text;
      ASSERT_EQ(rope.size(), want.size());
    }
    std::string got = "prefix:";
    rope.MoveInto(got);
    EXPECT_TRUE(rope.empty());
    ASSERT_EQ(got.size(), want.size() + 7);
    EXPECT_TRUE(got.substr(7) == want);
  }
}

}  // namespace
}  // namespace qor::client
