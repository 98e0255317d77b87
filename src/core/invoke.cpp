#include "core/invoke.h"

#include <algorithm>

#include "client/api_client.h"
#include "text/ascii.h"
#include "text/utf8.h"
#include "validate/validators.h"

namespace qor::core {
namespace {

bool isNoneEnvelope(std::string_view envelope) {
  return text::ToUpperASCII(text::TrimSpace(envelope)) == "NONE";
}

}  // namespace

Result<std::optional<std::string>> InvokeRaw(const client::Context& ctx, const Target& target,
                                             const registry::RegisteredMethod& method,
                                             const std::optional<QueryValues>& query,
                                             std::string_view body) {
  auto resolved = ResolvePathParams(method.Path, query);
  if (!resolved) return std::unexpected(resolved.error());

  std::string httpMethod = text::ToUpperASCII(text::TrimSpace(method.HTTPMethod));
  if (httpMethod.empty()) httpMethod = "GET";
  if (auto ok = validate::HTTPMethod(httpMethod); !ok) return std::unexpected(ok.error());
  if (httpMethod == "LOCAL") return std::optional<std::string>();

  bool none = isNoneEnvelope(method.Output.Envelope);
  Result<client::APIClient> api = target.client != nullptr ? *target.client : client::APIClient{};
  if (target.client != nullptr) {
    if (none) api->Unwrap = nullptr;  // the same connection, the whole answer
  } else {
    std::string baseURL = target.profile.ResolvedBaseURL(target.env, target.warnings);
    api = none ? client::ClientForServiceRaw(method.Service, baseURL, target.profile.Token)
               : client::ClientForServiceUnwrap(method.Service, baseURL, target.profile.Token);
    if (!api) return std::unexpected(api.error());
  }

  static const client::QueryValues noQuery;
  const client::QueryValues& q = resolved->Query ? *resolved->Query : noQuery;
  // Only GET and POST go out: every method other than GET is sent as a POST with its body.
  auto payload = httpMethod == "GET" ? api->Do(ctx, "GET", resolved->Path, q, {})
                                     : api->Do(ctx, "POST", resolved->Path, q, body);
  if (!payload) return std::unexpected(payload.error());
  return std::optional<std::string>(std::move(*payload));
}

}  // namespace qor::core
