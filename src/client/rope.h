// Text held as a list of pieces, so that large parts move from one place to another instead of
// being copied, and no single buffer is ever reallocated at full size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qor::client {

class Rope {
 public:
  // The inline first piece grows up to kHeadSize; further text goes to pieces of kPieceSize,
  // allocated whole so that they never move.
  static constexpr std::size_t kHeadSize = 16 << 10;
  static constexpr std::size_t kPieceSize = 1 << 20;
  // Ropes up to this size are copied into another rope; larger ones hand their pieces over.
  static constexpr std::size_t kMoveThreshold = 4096;

  void Append(std::string_view s);
  void Append(Rope&& other);
  // Takes s over as a piece of its own, without copying it.
  void Adopt(std::string&& s);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Appends the whole text to out, releasing each piece once copied. Leaves the rope empty.
  void MoveInto(std::string& out);

 private:
  std::string& last() { return tail_.empty() ? head_ : tail_.back(); }

  // The first piece lives inline: a short text (a number, a short string) needs no allocation
  // beyond the string's own.
  std::string head_;
  std::vector<std::string> tail_;
  std::size_t size_ = 0;
};

}  // namespace qor::client
