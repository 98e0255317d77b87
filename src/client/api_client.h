// Service clients: the table of known services and a client that sends a request to one of
// them and returns the bare payload of its answer as JSON bytes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "client/context.h"
#include "client/envelope.h"
#include "client/http_client.h"
#include "client/query.h"
#include "errors/error.h"
#include "text/json_item_sink.h"

namespace qor::client {

struct ServiceDef {
  // Path under the profile's base URL; "" when the service's method paths are full paths.
  std::string BasePath;
  // The service's envelope; empty for none.
  EnvelopeUnwrapper Unwrap;
};

// The known services by lower-case name: "user" (base path "/api/user", user envelope) and one
// row per business module with its base path and, for envelope "common", the common envelope
// bound to its name. Built once. Never fails.
const std::map<std::string, ServiceDef>& ServiceTable();

class APIClient {
 public:
  // Shared by copies of this client, so they share one connection.
  std::shared_ptr<HTTPClient> Client;
  EnvelopeUnwrapper Unwrap;

  // Sends the request (doJSON, no extra headers), decodes the answer and returns the payload
  // as PayloadBytes gives it; an empty 2xx answer gives "null". Fails with "http client is
  // nil" without a client, with doJSON's errors unchanged (HTTPStatusError among them), or
  // with the envelope's APIError.
  Result<std::string> Do(const Context& ctx, std::string_view method, std::string_view path,
                         const QueryValues& query, std::string_view body) const;
  // Sends the request as Do does, but reads the answer as it arrives with text::JSONItemReader:
  // each record (an object that is an item of an array and inside no other) goes to take as soon
  // as it is read, and the payload comes back as a document that holds the placeholder
  // {"": n} in place of the n-th record taken; an empty 2xx answer gives null. Records outside
  // the payload are taken too. Fails as Do does.
  Result<boost::json::value> DoItems(const Context& ctx, std::string_view method,
                                     std::string_view path, const QueryValues& query,
                                     std::string_view body, const text::JSONItemSink& take) const;
};

// A client of service (trimmed, case-insensitive) at baseURL (trimmed, trailing "/" removed)
// followed by the service's base path, with token and the service's envelope. Fails with
// "unsupported service <quoted name as given>" for a name not in the table.
Result<APIClient> ClientForServiceUnwrap(std::string_view service, std::string_view baseURL,
                                         std::string_view token);

// The same without envelope: Do returns the whole answer.
Result<APIClient> ClientForServiceRaw(std::string_view service, std::string_view baseURL,
                                      std::string_view token);

}  // namespace qor::client
