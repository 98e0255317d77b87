#include "client/rope.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "client/huge_pages.h"

namespace qor::client {

Rope::Piece& Rope::newPiece(std::size_t atLeast) {
  std::size_t cap = tail_.empty() || !tail_.back().buf
                        ? kMinPieceSize
                        : std::min(kMaxPieceSize, tail_.back().cap * 2);
  cap = std::max(cap, atLeast);
  Piece p;
  p.buf.reset(AllocateLarge(cap));
  if (!p.buf) throw std::bad_alloc();
  p.cap = cap;
  tail_.push_back(std::move(p));
  return tail_.back();
}

void Rope::Append(std::string_view s) {
  if (s.empty()) return;
  if (tail_.empty() && head_.size() + s.size() <= kHeadSize) {
    head_.append(s);
  } else {
    Piece* p = tail_.empty() || !tail_.back().buf ? nullptr : &tail_.back();
    if (p == nullptr || p->cap - p->size < s.size()) {
      // Fill the current piece first, so pieces stay full.
      if (p != nullptr && p->cap > p->size) {
        std::size_t n = p->cap - p->size;
        std::memcpy(p->buf.get() + p->size, s.data(), n);
        p->size += n;
        size_ += n;
        s.remove_prefix(n);
      }
      p = &newPiece(s.size());
    }
    std::memcpy(p->buf.get() + p->size, s.data(), s.size());
    p->size += s.size();
  }
  size_ += s.size();
}

void Rope::Append(Rope&& other) {
  if (other.size_ <= kMoveThreshold) {
    Append(other.head_);
    for (const auto& p : other.tail_)
      Append(p.view());
  } else {
    if (!other.head_.empty()) {
      Piece p;
      p.adopted = std::move(other.head_);
      tail_.push_back(std::move(p));
    }
    for (auto& p : other.tail_)
      if (!p.view().empty()) tail_.push_back(std::move(p));
    size_ += other.size_;
  }
  other.head_.clear();
  other.tail_.clear();
  other.size_ = 0;
}

void Rope::Adopt(std::string&& s) {
  if (s.empty()) return;
  size_ += s.size();
  Piece p;
  p.adopted = std::move(s);
  tail_.push_back(std::move(p));
}

void Rope::MoveInto(std::string& out) {
  if (out.capacity() < out.size() + size_) {
    out.reserve(out.size() + size_);
    // Fresh memory for a large text: fault it in by the huge page, not by the 4 KB page.
    AdviseHugePages(out.data(), out.capacity());
  }
  out.append(head_);
  std::string().swap(head_);
  for (auto& p : tail_) {
    out.append(p.view());
    p = Piece();
  }
  tail_.clear();
  size_ = 0;
}

}  // namespace qor::client
