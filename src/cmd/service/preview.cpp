#include "cmd/service/preview.h"

#include "cmd/service/bindings.h"

#include "cmdutil/body.h"
#include "core/path_params.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::cmd::service {
Result<void> validateSafety(const std::string& level, bool confirmWrite, bool yes, bool dryRun) {
  if (level == "write" && !confirmWrite && !dryRun) {
    return Fail("write service calls require --confirm-write or --dry-run");
  }
  if (level == "destructive" && !yes && !dryRun) {
    return Fail("destructive service calls require --yes or --dry-run");
  }
  return {};
}

boost::json::value previewBody(const std::string& payload) {
  if (payload.empty()) return nullptr;
  if (auto v = text::ParseJSON(payload)) return std::move(*v);
  return boost::json::value(payload);
}

Result<boost::json::object> previewInvocation(const registry::RegisteredMethod& method,
                                              const std::optional<QueryValues>& query,
                                              const std::string& payload, bool unwrap) {
  auto resolved = core::ResolvePathParams(method.Path, query);
  if (!resolved) return std::unexpected(resolved.error());
  boost::json::value q = nullptr;
  if (resolved->Query) {
    boost::json::object o;
    for (const auto& [key, values] : *resolved->Query) {
      boost::json::array list;
      for (const auto& v : values)
        list.emplace_back(v);
      o[key] = std::move(list);
    }
    q = std::move(o);
  }
  boost::json::object rec;
  rec["dry_run"] = true;
  rec["service"] = method.Service;
  rec["resource"] = method.Resource;
  rec["method"] = method.Name;
  rec["http_method"] = method.HTTPMethod;
  rec["path"] = resolved->Path;
  rec["query"] = std::move(q);
  rec["body"] = previewBody(payload);
  rec["unwrap"] = unwrap;
  return rec;
}

bool defaultUnwrap(const registry::RegisteredMethod& method) {
  return text::LowerTrimmed(method.Output.Format) != "raw";
}

std::string methodLong(const registry::RegisteredMethod& m) {
  std::string s = m.Summary + "\n\n";
  s += "Service: " + m.Service + "\n";
  s += "Resource: " + m.Resource + "\n";
  s += "HTTP: " + m.HTTPMethod + "\n";
  s += "Path: " + m.Path + "\n";
  s += "Safety: " + m.Safety;
  if (!m.Input.Query.empty()) s += "\n\nStructured query flags are generated from the local spec.";
  if (!m.Input.Body.empty()) {
    s += "\nStructured body flags are generated from the local spec. Use --data/--file to send a "
         "raw body instead.";
  }
  if (m.Input.RawBody.Enabled()) {
    auto [body, file] = rawBodyFlagNames(m.Input.RawBody);
    s += "\n\nRaw request body is modeled by local spec. Use --" + body + " or --" + file + ".";
    if (!m.Input.RawBody.Description.empty()) s += "\n" + m.Input.RawBody.Description;
  }
  return std::string(text::TrimSpace(s));
}

std::string defaultSpecRoot(const std::string& value) {
  std::string v(text::TrimSpace(value));
  return v.empty() ? std::string("specs") : v;
}

bool isLocalMethod(const std::string& httpMethod) {
  return text::LowerTrimmed(httpMethod) == "local";
}

Error localTransportError(const std::string& service, const std::string& resource,
                          const std::string& method) {
  return Error(
      fmt::format("service method {} {} {} uses LOCAL transport, use a dedicated command instead",
                  service, resource, method));
}

Result<void> checkJSONFormat(const std::string& format) {
  std::string f = text::LowerTrimmed(format);
  if (f.empty() || f == "json") return {};
  return Failf("unsupported format {}", text::Quote(format));
}

Result<void> printPayload(cmdutil::Factory& f, const std::optional<std::string>& payload) {
  // Not `payload ? *payload : std::string()`, which would copy a large payload.
  static const std::string none;
  return cmdutil::PrintRawJSON(f.io, payload ? *payload : none);
}

}  // namespace qor::cmd::service
