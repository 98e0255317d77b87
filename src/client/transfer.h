// One libcurl easy handle and the exchange of a single request and answer over it. Redirects
// are not followed here: the caller decides whether to follow one and with which headers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/body_consumer.h"
#include "client/context.h"
#include "client/curl_api.h"
#include "errors/error.h"

namespace qor::client {

// The parts of an absolute URL that decide where a request goes.
struct Origin {
  std::string scheme;  // lower case
  std::string host;    // lower case
  std::string port;    // the scheme's default port when the URL names none
  bool operator==(const Origin&) const = default;
};

// Parses an absolute URL (any scheme). Fails with libcurl's URL message ("Bad scheme",
// "Malformed input to a URL function", ...).
Result<Origin> ParseOrigin(const CurlAPI& api, const std::string& url);

// The most kept of the body of an answer whose status is outside 200..299; the rest is read and
// dropped.
inline constexpr std::size_t kMaxErrorBody = 64 * 1024;

struct TransferRequest {
  std::string method;  // upper case, never empty
  std::string url;     // absolute http or https URL
  // Complete header lines ("Name: value"; "Name:" removes a header libcurl would add).
  std::vector<std::string> headerLines;
  bool hasBody = false;
  std::string_view body;
  // The request fails when the context is cancelled or this moment passes.
  Context::Clock::time_point deadline;
  const Context* ctx = nullptr;
  // When given, takes the body of a 2xx answer as it arrives (TransferAnswer::body stays
  // empty); the bodies of other answers are collected as usual.
  BodyConsumer* consumer = nullptr;
};

struct TransferAnswer {
  long status = 0;
  std::string body;
  // The absolute target of a redirect answer, "" when the answer names none.
  std::string redirectURL;
  // The answer's Retry-After header (trimmed), "" when it has none.
  std::string retryAfter;
};

// Why a transfer failed, for the caller to phrase its message.
struct TransferFailure {
  std::string detail;            // libcurl's explanation
  bool afterHeaders = false;     // the status line had arrived (a failure reading the body)
  bool timedOut = false;         // the deadline passed
  bool aborted = false;          // the context was cancelled
  bool consumerStopped = false;  // the request's consumer refused the body
  // The connection was refused or broke off, or a time limit passed: sending again may work.
  bool transient = false;
};

class Transfer {
 public:
  // Creates the easy handle; fails with "create request: ..." only when libcurl cannot
  // create one.
  static Result<std::unique_ptr<Transfer>> Open(const CurlAPI& api);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Sends the request and reads the whole answer. Connections stay open for the next call; in
  // a ConnectionScope they are the scope's, shared by every handle.
  // TLS peers are always verified; only http and https are spoken.
  std::expected<TransferAnswer, TransferFailure> Perform(const TransferRequest& req);

 private:
  Transfer(const CurlAPI& api, CURL* h) : api_(api), h_(h) {}
  const CurlAPI& api_;
  CURL* h_;
};

}  // namespace qor::client
