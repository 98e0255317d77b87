// Calling one spec method: path parameters, the service client, the request, the payload.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "client/api_client.h"
#include "client/context.h"
#include "config/profile.h"
#include "core/path_params.h"
#include "errors/error.h"
#include "registry/registered_method.h"
#include "sys/iostreams.h"

namespace qor::core {

// Where a call goes: the profile (its token already checked by the caller where one is needed),
// the run's environment (for the base-URL override) and the stream for the override's warning.
// client, when given, is the run's client of the method's service (with its envelope), made for
// this profile: calls through it share one connection.
struct Target {
  const config::Profile& profile;
  const sys::Environment& env;
  std::ostream& warnings;
  const client::APIClient* client = nullptr;
};

// Calls method: fills its path parameters from query (ResolvePathParams), picks the client of
// method.Service (target.client, else one on the profile's ResolvedBaseURL with its token; without
// envelope unwrapping when the output envelope, trimmed, is "none" in any letter case), and sends a
// GET with the remaining query and no body, or for every other HTTP method a POST with the
// remaining query and body (none when empty). Returns the payload as compact JSON bytes ("null" for
// an empty or null payload), or nothing for a LOCAL method, which sends nothing.
//
// Fails with ResolvePathParams' "%s is required", "unsupported http method %q" (the method
// trimmed and upper-cased; empty counts as GET), "unsupported service %q", or the client's
// errors unchanged (transport, HTTPStatusError, the envelope's APIError).
Result<std::optional<std::string>> InvokeRaw(const client::Context& ctx, const Target& target,
                                             const registry::RegisteredMethod& method,
                                             const std::optional<QueryValues>& query,
                                             std::string_view body);

// InvokeRaw, with the answer read as it arrives (APIClient::DoItems): the records go to take and
// the payload comes back with placeholders in their place; null for a LOCAL method. Fails as
// InvokeRaw does.
Result<boost::json::value> InvokeItems(const client::Context& ctx, const Target& target,
                                       const registry::RegisteredMethod& method,
                                       const std::optional<QueryValues>& query,
                                       std::string_view body, const text::JSONItemSink& take);

}  // namespace qor::core
