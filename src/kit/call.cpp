/*
 * Carries a command's request to a service and its answer back. Methods of the catalogue are
 * looked up by name and run through callRegistered, which settles permission, profile and token
 * before a reader makes the call. ServiceGet and ServicePost take a plain path and go straight to
 * the service's client. Failures come back as Result values, and PrintData passes them on without
 * printing.
 */
#include "kit/call.h"

#include <utility>

#include <boost/json/value.hpp>

#include "client/api_client.h"
#include "client/context.h"
#include "cmdutil/body.h"
#include "cmdutil/context.h"
#include "core/invoke.h"
#include "dataformat/common/decode.h"
#include "kit/effect.h"
#include "registry/registry.h"

namespace qor::kit {

// Stops after the profile and token checks, so a command can fail early without calling a method.
Result<void> RequireSignedIn(cmdutil::Factory& f) {
  auto ctx = f.Config();
  if (!ctx) return std::unexpected(ctx.error());
  return cmdutil::RequireToken(&(*ctx)->profile());
}

Result<std::string> CallMethod(cmdutil::Factory& f, const Method& method,
                               const std::optional<client::QueryValues>& query,
                               std::string_view body) {
  auto m = registry::LookupFromSpecs("specs", method.service, method.resource, method.name);
  if (!m) return std::unexpected(m.error());
  return CallRegistered(f, *m, query, body);
}

namespace {

// Loads the run's profile, requires its token and calls method with the run's client of its
// service, reading the answer with read (InvokeRaw or InvokeItems).
template <class Read>
auto callRegistered(cmdutil::Factory& f, const registry::RegisteredMethod& method, const Read& read)
    -> decltype(read(std::declval<const core::Target&>())) {
  // Asked first, so a refused call ends before the configuration or a client is requested.
  if (auto may = CheckMayCall(f, method); !may) return std::unexpected(may.error());
  auto ctx = f.Config();
  if (!ctx) return std::unexpected(ctx.error());
  // A reference into the configuration held through ctx, which stays in scope until read has
  // returned.
  const config::Profile& profile = (*ctx)->profile();
  if (auto r = cmdutil::RequireToken(&profile); !r) return std::unexpected(r.error());
  // The run's client of the service, so that every call of the run shares its connection; a
  // service outside the module table gets a client of its own (and its error) from InvokeRaw.
  auto api = f.ServiceClient(method.Service);
  // A failed client lookup is not returned here; the target just carries a null client.
  core::Target target{profile, f.env, *f.io.err, api ? *api : nullptr};
  return read(target);
}

}  // namespace

Result<std::string> CallRegistered(cmdutil::Factory& f, const registry::RegisteredMethod& method,
                                   const std::optional<client::QueryValues>& query,
                                   std::string_view body) {
  // The return type is spelled out because the returns differ: an unexpected error in one, a
  // string in the other.
  return callRegistered(f, method, [&](const core::Target& target) -> Result<std::string> {
    auto data = core::InvokeRaw(client::Background(), target, method, query, body);
    if (!data) return std::unexpected(data.error());
    // Moved out, not copied: an answer may be megabytes.
    return std::move(*data).value_or("null");
  });
}

Result<boost::json::value> CallMethodItems(cmdutil::Factory& f, const Method& method,
                                           const std::optional<client::QueryValues>& query,
                                           std::string_view body, const text::JSONItemSink& take) {
  auto m = registry::LookupFromSpecs("specs", method.service, method.resource, method.name);
  if (!m) return std::unexpected(m.error());
  // Captures by reference are enough, as callRegistered runs the reader before it returns. m is a
  // local that must last until then.
  return callRegistered(f, *m, [&](const core::Target& target) {
    return core::InvokeItems(client::Background(), target, *m, query, body, take);
  });
}

Result<void> InvokeMethod(cmdutil::Factory& f, const Method& method,
                          const std::optional<client::QueryValues>& query, std::string_view body) {
  // The result goes in unopened: PrintData returns its error or prints its text.
  return PrintData(f, CallMethod(f, method, query, body));
}

Result<std::string> ServiceGet(cmdutil::Factory& f, std::string_view service, std::string_view path,
                               const client::QueryValues& query) {
  // Here a missing client ends the call at once, unlike in callRegistered, because Do is called on
  // the client itself.
  auto api = f.ServiceClient(service);
  if (!api) return std::unexpected(api.error());
  return (*api)->Do(client::Background(), "GET", path, query, {});
}

Result<std::string> ServicePost(cmdutil::Factory& f, std::string_view service,
                                std::string_view path, std::string_view body) {
  auto api = f.ServiceClient(service);
  if (!api) return std::unexpected(api.error());
  return (*api)->Do(client::Background(), "POST", path, {}, body);
}

Result<boost::json::object> AnswerObject(std::string_view data) {
  auto v = dataformat::common::DecodeGeneric(data);
  // Text that cannot be decoded keeps the decoder's error as its cause. Valid JSON of another
  // kind, such as [1,2], fails below with the bare message.
  if (!v) return FailWrap(v.error(), "unexpected response format");
  if (!v->is_object()) return Fail("unexpected response format");
  return std::move(v->get_object());
}

Result<void> PrintData(cmdutil::Factory& f, const Result<std::string>& data) {
  if (!data) return std::unexpected(data.error());
  return cmdutil::PrintRawJSON(f.io, *data);
}

}  // namespace qor::kit
