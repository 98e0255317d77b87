// A single timed request to a URL, to tell where the way to a service breaks: name lookup,
// connection, TLS handshake or the HTTP answer.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "errors/error.h"

namespace qor::client {

// Where a probe stopped, or kDone when an HTTP answer came back.
enum class ProbePhase { DNS, TCP, TLS, HTTP, Done };

// "DNS", "TCP", "TLS", "HTTP" or "done".
const char* PhaseName(ProbePhase phase);

struct ProbeResult {
  ProbePhase reached = ProbePhase::DNS;  // Done when an answer came back
  std::string failure;                   // why it stopped (libcurl's message), "" when Done
  long status = 0;                       // the HTTP status of the answer
  std::string date;                      // the answer's Date header, "" when it had none
  bool tls = false;                      // the URL is https
  // Time from the start of the request to the end of each phase (0 for phases not reached or,
  // for TLS, not used).
  std::chrono::microseconds dns{0};
  std::chrono::microseconds connect{0};
  std::chrono::microseconds handshake{0};
  std::chrono::microseconds firstByte{0};
  std::chrono::microseconds total{0};
};

// GETs url once (no redirects followed, TLS verified, http and https only), giving up after
// limit. A failed request is a result, not an error: reached and failure say where and why it
// stopped. Fails only when libcurl cannot be loaded (LoadCurlAPI's error) or set up.
Result<ProbeResult> Probe(const std::string& url, std::chrono::milliseconds limit);

// The seconds since 1970 of an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"), or nothing when
// text is no such date.
std::optional<std::int64_t> ParseHTTPDate(const std::string& text);

}  // namespace qor::client
