// Typed payloads carried by errors, found through any number of wrappings with FindCause.
#pragma once

#include <string>
#include <string_view>

#include "errors/error.h"

namespace qor {

// An HTTP answer whose status is outside 200 to 299. Message: "http <status>: <body>", where the
// service's client may show a one-line summary of a long body; `body` is the trimmed body (of a
// huge one, its first 64 KB).
struct HTTPStatusError {
  int status = 0;
  std::string body;
  std::string retryAfter;  // the answer's Retry-After header as sent, "" when it had none
};

// A request that failed on its way (the connection refused or reset, a time limit passed) and
// may well succeed when sent again. The error's message is the transport's own.
struct TransientFailure {};

// A service-level failure inside an HTTP 200 answer. Message: "<service> api error [<code>]:
// <msg>", where the service's client may cut a long message short; `message` is the whole one.
struct APIError {
  std::string service;
  long long code = 0;
  std::string message;
};

// shown: the text that stands for the body in the message (a long body is summed up there); the
// payload keeps the whole body.
inline Error MakeHTTPStatusError(int status, std::string body, std::string_view shown,
                                 std::string retryAfter = {}) {
  std::string text = fmt::format("http {}: {}", status, shown);
  return Error::WithPayload(std::move(text),
                            HTTPStatusError{status, std::move(body), std::move(retryAfter)});
}
inline Error MakeHTTPStatusError(int status, std::string body) {
  std::string shown = body;
  return MakeHTTPStatusError(status, std::move(body), shown);
}

// shown: the text that stands for the message in the error's own message (a long one is cut
// there); the payload keeps the whole message.
// codeText: the text that stands for the code in the message (a code past the 64-bit range as
// the service wrote it; the payload keeps the clamped code).
inline Error MakeAPIError(std::string service, long long code, std::string_view codeText,
                          std::string message, std::string_view shown) {
  std::string text = fmt::format("{} api error [{}]: {}", service, codeText, shown);
  return Error::WithPayload(std::move(text),
                            APIError{std::move(service), code, std::move(message)});
}
inline Error MakeAPIError(std::string service, long long code, std::string message,
                          std::string_view shown) {
  std::string codeText = std::to_string(code);
  return MakeAPIError(std::move(service), code, codeText, std::move(message), shown);
}
inline Error MakeAPIError(std::string service, long long code, std::string message) {
  std::string shown = message;
  return MakeAPIError(std::move(service), code, std::move(message), shown);
}

// The exit status of a failed run: 41 when a 401 or 403 status error stands anywhere in the
// chain, 1 otherwise.
inline int ExitStatusFor(const Error& err) {
  for (const Error* e = &err; e != nullptr; e = e->cause()) {
    if (const auto* h = e->payload<HTTPStatusError>(); h != nullptr && (h->status | 2) == 403) {
      return 41;
    }
  }
  return 1;
}

}  // namespace qor
