// The error model: an error is a value with a message, an optional cause and an optional typed
// payload. Functions that can fail return Result<T>; only Execute prints an error.
#pragma once

#include <any>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace qor {

class Error {
 public:
  Error() = default;
  explicit Error(std::string message) : message_(std::move(message)) {}

  // An error carrying a typed payload (for example an HTTP status error) that FindCause can find.
  template <class P>
  static Error WithPayload(std::string message, P payload) {
    Error e(std::move(message));
    e.payload_ = std::make_shared<std::any>(std::move(payload));
    return e;
  }

  // The full text: for a wrapped error "context: cause text".
  const std::string& message() const { return message_; }
  const std::string& what() const { return message_; }
  // The wrapped error, or nullptr.
  const Error* cause() const { return cause_.get(); }

  // This error's own payload of type P, or nullptr (the cause chain is not searched).
  template <class P>
  const P* payload() const {
    return payload_ ? std::any_cast<P>(payload_.get()) : nullptr;
  }

  friend Error Wrap(Error cause, std::string_view context);
  friend Error WrapMessage(Error cause, std::string message);

 private:
  std::string message_;
  std::shared_ptr<const Error> cause_;
  std::shared_ptr<std::any> payload_;
};

template <class T>
using Result = std::expected<T, Error>;

// Wrap gives the message "context: <cause>" and keeps the cause for FindCause.
inline Error Wrap(Error cause, std::string_view context) {
  Error e(std::string(context) + ": " + cause.message());
  e.cause_ = std::make_shared<const Error>(std::move(cause));
  return e;
}

// WrapMessage keeps the cause but takes the whole message as given, for messages where the
// cause's text does not stand at the end.
inline Error WrapMessage(Error cause, std::string message) {
  Error e(std::move(message));
  e.cause_ = std::make_shared<const Error>(std::move(cause));
  return e;
}

// The first payload of type P in the chain starting at err, or nullptr.
template <class P>
const P* FindCause(const Error& err) {
  for (const Error* e = &err; e != nullptr; e = e->cause()) {
    if (const P* p = e->payload<P>()) return p;
  }
  return nullptr;
}

// Shorthands for returning failures: `return Fail("profile is nil");`
inline std::unexpected<Error> Fail(std::string message) {
  return std::unexpected<Error>(Error(std::move(message)));
}
template <class... Args>
std::unexpected<Error> Failf(fmt::format_string<Args...> format, Args&&... args) {
  return std::unexpected<Error>(Error(fmt::format(format, std::forward<Args>(args)...)));
}
inline std::unexpected<Error> Fail(Error err) {
  return std::unexpected<Error>(std::move(err));
}
inline std::unexpected<Error> FailWrap(Error cause, std::string_view context) {
  return std::unexpected<Error>(Wrap(std::move(cause), context));
}

}  // namespace qor
