/*
 * Derives child contexts as copies: a deadline can only move earlier, and cancel flags form a
 * chain from child to parent that Cancelled walks.
 */
#include "client/context.h"

namespace qor::client {

Context Context::WithTimeout(Clock::duration timeout) const {
  return WithDeadline(Clock::now() + timeout);
}

Context Context::WithDeadline(Clock::time_point deadline) const {
  Context c = *this;
  if (!c.deadline_ || deadline < *c.deadline_) c.deadline_ = deadline;
  return c;
}

Context Context::WithCancel() const {
  Context c = *this;
  c.flag_ = std::make_shared<Flag>();
  // The link runs from child to parent, so a cancelled parent is seen here but not the reverse.
  c.flag_->parent = flag_;
  return c;
}

void Context::Cancel() const {
  if (flag_) flag_->cancelled = true;
}

bool Context::Cancelled() const {
  for (const Flag* f = flag_.get(); f != nullptr; f = f->parent.get()) {
    if (f->cancelled.load()) return true;
  }
  return false;
}

std::string Context::Err() const {
  // Cancellation is reported first, even when the deadline has passed too.
  if (Cancelled()) return "context canceled";
  if (Expired()) return "context deadline exceeded";
  return "";
}

}  // namespace qor::client
