/*
 * Guards write calls and builds the record a dry run prints in their place. InvokeChecked ties the
 * steps together: look the method up, check its safety level against the flags, then either
 * preview or send. The order matters, since the level comes from the looked-up method and the
 * preview must return before the call is made.
 */
#include "kit/write_guard.h"

#include <boost/json.hpp>

#include "core/path_params.h"
#include "output/write.h"
#include "registry/registry.h"
#include "text/json.h"

namespace qor::kit {

Result<void> CheckSafety(std::string_view level, const WriteFlags& flags, std::string_view what) {
  // The confirmations are not interchangeable: a "write" method given only Yes fails here, and a
  // "destructive" one given only ConfirmWrite fails below. DryRun satisfies both.
  if (level == "write" && !flags.ConfirmWrite && !flags.DryRun) {
    return Fail(fmt::format("write {} require --confirm-write or --dry-run", what));
  }
  if (level == "destructive" && !flags.Yes && !flags.DryRun) {
    return Fail(fmt::format("destructive {} require --yes or --dry-run", what));
  }
  return {};
}

boost::json::value PreviewBody(std::string_view payload) {
  if (payload.empty()) return nullptr;
  // A payload of {"a":1} becomes an object, while plain text that does not parse is kept as a
  // string.
  if (auto v = text::ParseJSON(payload)) return std::move(*v);
  return boost::json::value(payload);
}

Result<boost::json::object> PreviewCall(const registry::RegisteredMethod& method,
                                        const std::optional<client::QueryValues>& query,
                                        std::string_view payload, std::optional<bool> unwrap) {
  auto resolved = core::ResolvePathParams(method.Path, query);
  if (!resolved) return std::unexpected(resolved.error());
  // Stays null unless path resolution returns a query, which keeps "no query" distinct from an
  // empty object.
  boost::json::value q = nullptr;
  if (resolved->Query) {
    boost::json::object o;
    // Values stay lists even when single: a=1 and a=2 give {"a":["1","2"]}.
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
  rec["body"] = PreviewBody(payload);
  if (unwrap) rec["unwrap"] = *unwrap;
  return rec;
}

Result<void> InvokeChecked(cmdutil::Factory& f, const Method& method,
                           const std::optional<client::QueryValues>& query, std::string_view body,
                           const WriteFlags& flags, std::string_view what) {
  auto m = registry::LookupFromSpecs("specs", method.service, method.resource, method.name);
  if (!m) return std::unexpected(m.error());
  if (auto r = CheckSafety(m->Safety, flags, what); !r) return r;
  if (flags.DryRun) {
    auto preview = PreviewCall(*m, query, body);
    if (!preview) return std::unexpected(preview.error());
    return output::JSON(f.io, std::move(*preview));
  }
  // Reuses the method already looked up, so the call sent is the one whose safety level was
  // checked.
  return PrintData(f, CallRegistered(f, *m, query, body));
}

}  // namespace qor::kit
