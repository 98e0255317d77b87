/*
 * Guards write commands and describes a call without making it. InvokeChecked is the full path: it
 * finds the method's registered entry, requires sign-in, checks the confirmation flags against the
 * entry's safety level, checks the body, and then either prints a preview or makes the call. The
 * guard, the record builder and the preview can also be used on their own by commands that make
 * their calls differently.
 */
#include "kit/write_guard.h"

#include <boost/json.hpp>

#include "core/path_params.h"
#include "output/write.h"
#include "registry/registry.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::kit {

Result<void> Guard(std::string_view level, const WriteFlags& flags, std::string_view refusal) {
  // A dry run passes at every level, so the caller must itself stop before the real call when
  // DryRun is set.
  if (flags.DryRun) return {};
  // The two confirmations are not interchangeable: ConfirmWrite does not satisfy "destructive",
  // nor Yes "write". Any other level passes without a flag.
  if ((level == "write" && !flags.ConfirmWrite) || (level == "destructive" && !flags.Yes)) {
    return Fail(std::string(refusal));
  }
  return {};
}

Result<void> CheckSafety(std::string_view level, const WriteFlags& flags, std::string_view what) {
  return Guard(level, flags,
               level == "write" ? fmt::format("write {} require --confirm-write or --dry-run", what)
                                : fmt::format("destructive {} require --yes or --dry-run", what));
}

boost::json::value PreviewBody(std::string_view payload) {
  // An empty payload shows as null, {"a":1} as an object, and text that does not parse, such as
  // abc, as a JSON string, so a preview never fails because of its body.
  if (payload.empty()) return nullptr;
  if (auto v = text::ParseJSON(payload)) return std::move(*v);
  return boost::json::value(payload);
}

boost::json::object DryRunRecord(
    KeyStyle keys, std::initializer_list<std::pair<std::string_view, boost::json::value>> fields) {
  auto spelt = [keys](std::string_view key) {
    if (keys == KeyStyle::Snake) return std::string(key);
    std::string out;
    bool upper = false;
    for (char c : key) {
      // Each underscore is dropped and raises the next character if it is a to z: "http_method"
      // becomes "httpMethod", while "a_1" becomes "a1".
      if (c == '_') {
        upper = true;
        continue;
      }
      out.push_back(upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
      upper = false;
    }
    return out;
  };
  boost::json::object rec;
  rec[spelt("dry_run")] = true;
  // Elements of an initializer list are const, so the values are copied. A later field with the
  // same spelt key replaces an earlier one.
  for (const auto& [key, value] : fields)
    rec[spelt(key)] = value;
  return rec;
}

Result<void> WriteDryRun(cmdutil::Factory& f, boost::json::object&& record) {
  return output::JSON(f.io, std::move(record));
}

Result<boost::json::object> PreviewCall(const registry::RegisteredMethod& method,
                                        const std::optional<client::QueryValues>& query,
                                        std::string_view payload, std::optional<bool> unwrap) {
  // The preview shows the path and query that ResolvePathParams returns, not the registered path
  // and the caller's query.
  auto resolved = core::ResolvePathParams(method.Path, query);
  if (!resolved) return std::unexpected(resolved.error());
  boost::json::value q = nullptr;
  if (resolved->Query) {
    boost::json::object o;
    for (const auto& [key, values] : *resolved->Query) {
      // Values stay in a list even when there is just one, as in {"page":["2"]}; with no query the
      // field is null.
      boost::json::array list;
      for (const auto& v : values)
        list.emplace_back(v);
      o[key] = std::move(list);
    }
    q = std::move(o);
  }
  auto rec = DryRunRecord(KeyStyle::Snake, {{"service", boost::json::string(method.Service)},
                                            {"resource", boost::json::string(method.Resource)},
                                            {"method", boost::json::string(method.Name)},
                                            {"http_method", boost::json::string(method.HTTPMethod)},
                                            {"path", boost::json::string(resolved->Path)},
                                            {"query", std::move(q)},
                                            {"body", PreviewBody(payload)}});
  if (unwrap) rec["unwrap"] = *unwrap;
  return rec;
}

Result<void> InvokeChecked(cmdutil::Factory& f, const Method& method,
                           const std::optional<client::QueryValues>& query, std::string_view body,
                           const WriteFlags& flags, std::string_view what) {
  auto m = registry::LookupFromSpecs("specs", method.service, method.resource, method.name);
  if (!m) return std::unexpected(m.error());
  // Sign-in and the checks below come before the dry-run branch, so a preview too needs a
  // signed-in user and a valid body.
  if (auto r = RequireSignedIn(f); !r) return r;
  if (auto r = CheckSafety(m->Safety, flags, what); !r) return r;
  // The declared format is trimmed and compared without regard to ASCII case, so " JSON " counts.
  // An empty body is not checked, which lets methods without one through.
  if (!body.empty() && text::EqualFoldASCII(text::TrimSpace(m->Input.RawBody.Format), "json")) {
    if (auto r = text::ValidateJSON(body); !r) {
      return FailWrap(r.error(), "payload must be valid json");
    }
  }
  // Must return before the call below, since the safety check lets a dry run pass without
  // confirmation.
  if (flags.DryRun) {
    auto preview = PreviewCall(*m, query, body);
    if (!preview) return std::unexpected(preview.error());
    return WriteDryRun(f, std::move(*preview));
  }
  return PrintData(f, CallRegistered(f, *m, query, body));
}

}  // namespace qor::kit
