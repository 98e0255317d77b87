// The cancellation context of a request: an optional deadline and a cancel flag shared by
// every copy, checked by the transfer while it runs.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace qor::client {

class Context {
 public:
  using Clock = std::chrono::steady_clock;

  // A context without deadline that is never cancelled (the same as Background()).
  Context() = default;

  // A child with a deadline `timeout` from now, or the parent's when that is earlier. It is
  // cancelled when the parent is.
  Context WithTimeout(Clock::duration timeout) const;
  // A child with the given deadline, or the parent's when that is earlier.
  Context WithDeadline(Clock::time_point deadline) const;
  // A child with a cancel flag of its own: Cancel() on it (or on any copy of it) cancels it
  // and its children, never its parent.
  Context WithCancel() const;

  // Cancels this context, every copy and every child. Does nothing on a context without a
  // cancel flag of its own (Background and its deadline-only children).
  void Cancel() const;

  std::optional<Clock::time_point> Deadline() const { return deadline_; }
  // Whether Cancel was called on this context or an ancestor.
  bool Cancelled() const;
  // Whether the deadline has passed.
  bool Expired() const { return deadline_ && Clock::now() >= *deadline_; }
  // "context canceled", "context deadline exceeded", or "" while the context is live.
  std::string Err() const;

 private:
  struct Flag {
    std::atomic<bool> cancelled{false};
    std::shared_ptr<const Flag> parent;
  };
  std::optional<Clock::time_point> deadline_;
  std::shared_ptr<Flag> flag_;
};

// The context that commands pass: no deadline, never cancelled.
inline Context Background() {
  return Context();
}

}  // namespace qor::client
