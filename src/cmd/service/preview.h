// What the generated commands and `service call` share besides the module kit's write guard:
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
