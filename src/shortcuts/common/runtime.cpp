/*
 * Gives a shortcut's check and action their flag values and their calls to a service. Flag reads
 * go to the maps that runShortcut fills before the check runs; each request builds a client from
 * the profile's resolved base URL and token, and the payload it returns can go on to PrintJSON.
 */
#include "client/api_client.h"
#include "client/context.h"
#include "cmdutil/body.h"
#include "shortcuts/common/shortcut.h"

namespace qor::shortcuts::common {
namespace {

const flagValue* find(const std::map<std::string, flagValue>& flags, const std::string& name) {
  auto it = flags.find(name);
  return it == flags.end() ? nullptr : &it->second;
}

}  // namespace

// Reads the text member whatever type the flag was declared with, so an int or bool flag gives ""
// here, as does a misspelled name; neither is reported.
std::string RuntimeContext::Str(const std::string& name) const {
  const flagValue* v = find(flags, name);
  return v ? v->strVal : std::string();
}

bool RuntimeContext::Bool(const std::string& name) const {
  const flagValue* v = find(flags, name);
  return v ? v->boolVal : false;
}

std::int64_t RuntimeContext::Int(const std::string& name) const {
  const flagValue* v = find(flags, name);
  return v ? v->intVal : 0;
}

bool RuntimeContext::Changed(const std::string& name) const {
  auto it = changedFlags.find(name);
  // runShortcut stores entries only for given flags, so a missing entry means the flag was left
  // out.
  return it != changedFlags.end() && it->second;
}

Result<std::string> RuntimeContext::ServiceGet(std::string_view service, std::string_view path,
                                               const QueryValues& query) {
  // A client that cannot be made, as for an unsupported service, ends the call before a request is
  // sent.
  auto api = client::ClientForServiceUnwrap(service, Profile.ResolvedBaseURL(F.env, *F.io.err),
                                            Profile.Token);
  if (!api) return std::unexpected(api.error());
  return api->Do(client::Background(), "GET", path, query, {});
}

Result<std::string> RuntimeContext::ServicePostRaw(std::string_view service, std::string_view path,
                                                   std::string_view body) {
  auto api = client::ClientForServiceUnwrap(service, Profile.ResolvedBaseURL(F.env, *F.io.err),
                                            Profile.Token);
  if (!api) return std::unexpected(api.error());
  return api->Do(client::Background(), "POST", path, {}, body);
}

Result<void> RuntimeContext::PrintJSON(const std::string& payload) {
  return cmdutil::PrintRawJSON(F.io, payload);
}

}  // namespace qor::shortcuts::common
