// The JSON-over-HTTP client every service call goes through: joins path and query to the
// base URL, sets the program's headers, sends an optional JSON body, reads the whole answer,
// decodes a 2xx answer as JSON and turns any other status into an HTTPStatusError.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "client/body_consumer.h"
#include "client/context.h"
#include "client/query.h"
#include "errors/error.h"

namespace qor::client {

class Transfer;

// Extra request headers by name; a header whose value is blank is not sent.
using Headers = std::map<std::string, std::string>;

// The overall limit of one request: connecting, sending, redirects and reading the answer.
inline constexpr std::chrono::milliseconds kRequestTimeout{45'000};

// The most redirects followed for one request.
inline constexpr int kMaxRedirects = 10;

// The program's version as sent in "QOR-Cli-Version": the build's version, or "dev".
std::string ClientVersion();

class HTTPClient {
 public:
  // Scheme, host and any base path, without trailing "/".
  std::string BaseURL;
  // The business token sent in the "token" header; empty for none.
  std::string Token;
  // The overall limit per request.
  std::chrono::milliseconds Timeout = kRequestTimeout;

  HTTPClient();
  ~HTTPClient();
  // A copy has the same settings and a libcurl handle of its own (connections are shared).
  HTTPClient(const HTTPClient& other);
  HTTPClient& operator=(const HTTPClient& other);
  HTTPClient(HTTPClient&&) noexcept;
  HTTPClient& operator=(HTTPClient&&) noexcept;

  // Encodes request (when not null) as compact JSON and sends it as doJSON does. Fails with
  // "marshal request body: <reason>" when the value cannot be encoded (NaN, too deep), else
  // as doJSON.
  Result<void> RequestJSON(const Context& ctx, std::string_view method, std::string_view path,
                           const QueryValues& query, const Headers& headers,
                           const boost::json::value* request, boost::json::value* dest);

  // Sends method to BaseURL + path (a "/" is put in front of a path without one) + "?" and the
  // encoded query when it holds values, with body when not empty, and reads the answer. A 2xx
  // answer with a non-empty body is decoded into dest (when given); an empty one leaves dest
  // untouched. Redirects are followed up to kMaxRedirects times, to http and https only, and
  // only within the scheme, host and port of the first request. Fails with:
  //   "base url is empty";
  //   "create request: <reason>" for a malformed URL or method;
  //   "request failed: <METHOD> \"<url>\": <reason>" for a token or header holding control
  //     characters (before anything is sent), libcurl missing ("load libcurl: ..."), a scheme
  //     other than http/https, connection and TLS failures, "context canceled", "context
  //     deadline exceeded", "client timeout of 45s exceeded", "stopped after 10 redirects",
  //     "redirect to another origin \"<scheme>://<host>:<port>\" not followed";
  //   "read response: <reason>" when the answer breaks off after its status line;
  //   "decode response: <reason>" for a 2xx body that is not JSON;
  //   an HTTPStatusError ("http <status>: <trimmed body>") for any status outside 200..299.
  // The token never appears in a message, and the URLs in messages have their secret query
  // values and user password masked (RedactURL).
  Result<void> doJSON(const Context& ctx, std::string_view method, std::string_view path,
                      const QueryValues& query, const Headers& headers, std::string_view body,
                      boost::json::value* dest);

  // As doJSON, but returns the body of a 2xx answer as it came, undecoded.
  Result<std::string> doRaw(const Context& ctx, std::string_view method, std::string_view path,
                            const QueryValues& query, const Headers& headers,
                            std::string_view body);

  // As doRaw, but the body of a 2xx answer goes to consumer piece by piece as it arrives, and
  // is not kept. When consumer stops the transfer, fails with "read response: stopped by its
  // reader" (the consumer knows why).
  Result<void> doStream(const Context& ctx, std::string_view method, std::string_view path,
                        const QueryValues& query, const Headers& headers, std::string_view body,
                        BodyConsumer& consumer);

 private:
  // doRaw, with the body of a 2xx answer going to consumer when one is given.
  Result<std::string> send(const Context& ctx, std::string_view method, std::string_view path,
                           const QueryValues& query, const Headers& headers, std::string_view body,
                           BodyConsumer* consumer);

  std::unique_ptr<Transfer> transfer_;
};

// A client for baseURL (trimmed, trailing "/" removed) with token (trimmed) and the
// 45-second limit. Nothing is loaded or connected until the first request. Never fails.
HTTPClient NewHTTPClient(std::string_view baseURL, std::string_view token);

}  // namespace qor::client
