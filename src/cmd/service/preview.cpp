/*
 * Holds the small rules the service commands share: the default spec root, the test for LOCAL
 * methods, the accepted output format and the default for unwrapping. It also writes a method's
 * long help and prints a response payload. Words from specs and flags are compared trimmed and in
 * lower case.
 */
#include "cmd/service/preview.h"

#include "cmd/service/bindings.h"

#include "cmdutil/body.h"
#include "core/path_params.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::cmd::service {
bool defaultUnwrap(const registry::RegisteredMethod& method) {
  // Only "raw" turns unwrapping off; a blank or unknown format leaves it on.
  return text::LowerTrimmed(method.Output.Format) != "raw";
}

std::string methodLong(const registry::RegisteredMethod& m) {
  // With an empty summary the text starts with two newlines, which the final trim removes.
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
    // Taken from the shared naming rule, so the help follows the flags' defaults: with no names
    // declared it shows --payload and --payload-file.
    auto [body, file] = rawBodyFlagNames(m.Input.RawBody);
    s += "\n\nRaw request body is modeled by local spec. Use --" + body + " or --" + file + ".";
    if (!m.Input.RawBody.Description.empty()) s += "\n" + m.Input.RawBody.Description;
  }
  return std::string(text::TrimSpace(s));
}

std::string defaultSpecRoot(const std::string& value) {
  // A value of only spaces gives "specs", and " ./x " gives "./x".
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
  // Blank counts as "json"; the error quotes the text as it was given.
  std::string f = text::LowerTrimmed(format);
  if (f.empty() || f == "json") return {};
  return Failf("unsupported format {}", text::Quote(format));
}

Result<void> printPayload(cmdutil::Factory& f, const std::optional<std::string>& payload) {
  // Not `payload ? *payload : std::string()`, which would copy a large payload.
  static const std::string none;
  // Both branches are const lvalues of one type, so the expression is a reference and nothing is
  // copied. A missing payload is passed on as empty text.
  return cmdutil::PrintRawJSON(f.io, payload ? *payload : none);
}

}  // namespace qor::cmd::service
