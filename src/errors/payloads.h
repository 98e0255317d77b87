// Typed payloads carried by errors, found through any number of wrappings with FindCause.
#pragma once

#include <string>

#include "errors/error.h"

namespace qor {

// An HTTP answer whose status is outside 200 to 299. Message: "http <status>: <trimmed body>".
struct HTTPStatusError {
  int status = 0;
  std::string body;
};

// A service-level failure inside an HTTP 200 answer. Message: "<service> api error [<code>]:
// <msg>".
struct APIError {
  std::string service;
  long long code = 0;
  std::string message;
};

inline Error MakeHTTPStatusError(int status, std::string body) {
  std::string text = fmt::format("http {}: {}", status, body);
  return Error::WithPayload(std::move(text), HTTPStatusError{status, std::move(body)});
}

inline Error MakeAPIError(std::string service, long long code, std::string message) {
  std::string text = fmt::format("{} api error [{}]: {}", service, code, message);
  return Error::WithPayload(std::move(text),
                            APIError{std::move(service), code, std::move(message)});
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
