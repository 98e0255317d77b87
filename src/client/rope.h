// Text held as a list of pieces, so that large parts move from one place to another instead of
// being copied, and no single buffer is ever reallocated at full size.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qor::client {

class Rope {
 public:
  // The inline first piece grows up to kHeadSize; further text goes to pieces allocated whole,
  // from kMinPieceSize doubling up to kMaxPieceSize, so that they never move.
  static constexpr std::size_t kHeadSize = 16 << 10;
  static constexpr std::size_t kMinPieceSize = 64 << 10;
  static constexpr std::size_t kMaxPieceSize = 2 << 20;
  // Ropes up to this size are copied into another rope; larger ones hand their pieces over.
  static constexpr std::size_t kMoveThreshold = 4096;

  // Appending throws std::bad_alloc when out of memory, as std::string does.
  void Append(std::string_view s);
  void Append(Rope&& other);
  // Takes s over as a piece of its own, without copying it.
  void Adopt(std::string&& s);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Appends the whole text to out, releasing each piece once copied. Leaves the rope empty.
  void MoveInto(std::string& out);

 private:
  // A piece: an allocated buffer, or an adopted string.
  struct Piece {
    std::unique_ptr<char, decltype(&std::free)> buf{nullptr, &std::free};
    std::size_t size = 0;
    std::size_t cap = 0;
    std::string adopted;
    std::string_view view() const {
      return buf ? std::string_view(buf.get(), size) : std::string_view(adopted);
    }
  };
  Piece& newPiece(std::size_t atLeast);

  // The first piece lives inline: a short text (a number, a short string) needs no allocation
  // beyond the string's own.
  std::string head_;
  std::vector<Piece> tail_;
  std::size_t size_ = 0;
};

}  // namespace qor::client
