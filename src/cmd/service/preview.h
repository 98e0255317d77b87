// What the generated commands and `service call` share: the safety check, the dry-run record,
// the default of --unwrap, the long help of a method, the spec root.
#pragma once

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/query.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "registry/registered_method.h"

namespace qor::cmd::service {

using client::QueryValues;

// Level "write" needs confirmWrite or dryRun ("write service calls require --confirm-write or
// --dry-run"); "destructive" needs yes or dryRun ("destructive service calls require --yes or
// --dry-run"); every other level passes. The level is compared exactly.
Result<void> validateSafety(const std::string& level, bool confirmWrite, bool yes, bool dryRun);

// The dry-run record: "dry_run" true, "service", "resource", "method", "http_method" (as
// declared), "path" (parameters filled in), "query" (the values the path did not use; null
// when the path has no parameters and no query was given), "body" (previewBody), "unwrap".
// Fails with ResolvePathParams' "%s is required".
Result<boost::json::object> previewInvocation(const registry::RegisteredMethod& method,
                                              const std::optional<QueryValues>& query,
                                              const std::string& payload, bool unwrap);

// null for an empty payload, the parsed value when it is JSON, else the payload as text.
boost::json::value previewBody(const std::string& payload);

// False only when the method's output format, trimmed, is "raw" in any letter case.
bool defaultUnwrap(const registry::RegisteredMethod& method);

// The long help of a generated method command (summary, service, resource, HTTP method, path,
// safety, and notes on the structured flags and the raw body).
std::string methodLong(const registry::RegisteredMethod& method);

// The trimmed value, or "specs" when it is blank.
std::string defaultSpecRoot(const std::string& value);

// Whether the HTTP method is LOCAL in any letter case (trimmed).
bool isLocalMethod(const std::string& httpMethod);

// The error of a LOCAL method: "service method %s %s %s uses LOCAL transport, use a dedicated
// command instead".
Error localTransportError(const std::string& service, const std::string& resource,
                          const std::string& method);

// Checks --format after a request: empty or "json" (trimmed, any case) passes; anything else
// fails with "unsupported format %q" quoting the value as given.
Result<void> checkJSONFormat(const std::string& format);

// Writes a service payload (null, empty or absent as null) in the current output format.
Result<void> printPayload(cmdutil::Factory& f, const std::optional<std::string>& payload);

}  // namespace qor::cmd::service
