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

// A call made ready: the client to send it with, the HTTP method that goes out ("GET" or
// "POST"), the path and the query left once its path parameters are filled; local when the
// method sends nothing.
struct Prepared {
  bool local = false;
  client::APIClient api;
  std::string httpMethod;
  ResolvedPath resolved;
  const client::QueryValues& query() const {
    static const client::QueryValues noQuery;
    return resolved.Query ? *resolved.Query : noQuery;
  }
};

Result<Prepared> prepare(const Target& target, const registry::RegisteredMethod& method,
                         const std::optional<QueryValues>& query) {
  auto resolved = ResolvePathParams(method.Path, query);
  if (!resolved) return std::unexpected(resolved.error());

  Prepared p;
  p.httpMethod = text::ToUpperASCII(text::TrimSpace(method.HTTPMethod));
  if (p.httpMethod.empty()) p.httpMethod = "GET";
  if (auto ok = validate::HTTPMethod(p.httpMethod); !ok) return std::unexpected(ok.error());
  if (p.httpMethod == "LOCAL") {
    p.local = true;
    return p;
  }
  // Only GET and POST go out: every method other than GET is sent as a POST with its body.
  if (p.httpMethod != "GET") p.httpMethod = "POST";
  p.resolved = std::move(*resolved);

  bool none = isNoneEnvelope(method.Output.Envelope);
  if (target.client != nullptr) {
    p.api = *target.client;
    if (none) p.api.Unwrap = nullptr;  // the same connection, the whole answer
    return p;
  }
  std::string baseURL = target.profile.ResolvedBaseURL(target.env, target.warnings);
  auto api = none ? client::ClientForServiceRaw(method.Service, baseURL, target.profile.Token)
                  : client::ClientForServiceUnwrap(method.Service, baseURL, target.profile.Token);
  if (!api) return std::unexpected(api.error());
  p.api = std::move(*api);
  return p;
}

}  // namespace

Result<std::optional<std::string>> InvokeRaw(const client::Context& ctx, const Target& target,
                                             const registry::RegisteredMethod& method,
                                             const std::optional<QueryValues>& query,
                                             std::string_view body) {
  auto p = prepare(target, method, query);
  if (!p) return std::unexpected(p.error());
  if (p->local) return std::optional<std::string>();
  auto payload = p->api.Do(ctx, p->httpMethod, p->resolved.Path, p->query(),
                           p->httpMethod == "GET" ? std::string_view() : body);
  if (!payload) return std::unexpected(payload.error());
  return std::optional<std::string>(std::move(*payload));
}

Result<boost::json::value> InvokeItems(const client::Context& ctx, const Target& target,
                                       const registry::RegisteredMethod& method,
                                       const std::optional<QueryValues>& query,
                                       std::string_view body, const text::JSONItemSink& take) {
  auto p = prepare(target, method, query);
  if (!p) return std::unexpected(p.error());
  if (p->local) return boost::json::value(nullptr);
  return p->api.DoItems(ctx, p->httpMethod, p->resolved.Path, p->query(),
                        p->httpMethod == "GET" ? std::string_view() : body, take);
}

}  // namespace qor::core
