#include "client/rope.h"

#include <algorithm>
#include <utility>

namespace qor::client {

void Rope::Append(std::string_view s) {
  if (s.empty()) return;
  if (tail_.empty() ? head_.size() + s.size() > kHeadSize && !head_.empty()
                    : tail_.back().size() + s.size() > kPieceSize) {
    tail_.emplace_back().reserve(std::max(kPieceSize, s.size()));
  }
  last().append(s);
  size_ += s.size();
}

void Rope::Append(Rope&& other) {
  if (other.size_ <= kMoveThreshold) {
    Append(other.head_);
    for (const auto& p : other.tail_)
      Append(p);
  } else {
    if (!other.head_.empty()) tail_.push_back(std::move(other.head_));
    for (auto& p : other.tail_)
      if (!p.empty()) tail_.push_back(std::move(p));
    size_ += other.size_;
  }
  other.head_.clear();
  other.tail_.clear();
  other.size_ = 0;
}

void Rope::Adopt(std::string&& s) {
  if (s.empty()) return;
  size_ += s.size();
  if (head_.empty() && tail_.empty()) {
    head_ = std::move(s);
  } else {
    tail_.push_back(std::move(s));
  }
}

void Rope::MoveInto(std::string& out) {
  out.reserve(out.size() + size_);
  out.append(head_);
  std::string().swap(head_);
  for (auto& p : tail_) {
    out.append(p);
    std::string().swap(p);
  }
  tail_.clear();
  size_ = 0;
}

}  // namespace qor::client
