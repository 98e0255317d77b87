// The short-lived HTTP server on the loopback interface that receives the browser's OAuth
// callback.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "client/context.h"
#include "client/url.h"
#include "errors/error.h"

namespace qor::oauthlogin {

// The authorization code and state of a callback. The state names the tenant.
struct CallbackResult {
  std::string Code;
  std::string State;

  friend bool operator==(const CallbackResult&, const CallbackResult&) = default;
};

// Two one-slot queues, one for the first callback result and one for the first error, that
// handlers fill without waiting (a full slot drops the item) and the caller waits on together.
class CallbackInbox {
 public:
  // Puts r when the result slot is free; returns whether it was taken.
  bool OfferResult(CallbackResult r);
  // Puts e when the error slot is free; returns whether it was taken.
  bool OfferError(Error e);

  struct Item {
    std::optional<CallbackResult> result;
    std::optional<Error> error;
  };
  // Waits until a result or an error is there (a result wins when both are), the deadline
  // passes or ctx ends; returns nothing then.
  std::optional<Item> Wait(std::chrono::steady_clock::time_point deadline,
                           const client::Context& ctx);

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::optional<CallbackResult> result_;
  std::optional<Error> error_;
};

// A running callback server.
class CallbackServer {
 public:
  virtual ~CallbackServer() = default;
  // The address listened on, "127.0.0.1:8765".
  virtual std::string Addr() const = 0;
  // Stops accepting, lets requests in progress finish for at most grace, then returns; a
  // server still busy after that is left to finish on its own. Idempotent.
  virtual void Shutdown(std::chrono::milliseconds grace) = 0;
};

// How long requests in progress may take once the wait is over.
inline constexpr std::chrono::seconds kShutdownGrace{3};

// Listens on the redirect URI's host (127.0.0.1, or "localhost" taken as 127.0.0.1) and port
// (without one 443 for https, else 80; 0 picks a free port) and serves one handler on the URI's
// path (a path ending in "/" covers everything below it; other paths get 404). The handler
// answers a request with a code with the completion page and offers the code and state to the
// inbox; one without a code gets 400 "missing code in callback" and offers the error "oauth
// callback did not contain code". Serving failures offer "callback server failed: <reason>".
// Fails with "redirect uri must have a path", "redirect uri host <quoted> is not a loopback
// address", "start callback listener: <reason>" (port in use, bad port, library missing).
Result<std::unique_ptr<CallbackServer>> startCallbackServer(const client::URL& redirect,
                                                            std::shared_ptr<CallbackInbox> inbox);

// The page shown to the browser after a callback with a code; state is HTML-escaped
// (text::EscapeHTML).
std::string completionPage(std::string_view state);

}  // namespace qor::oauthlogin
