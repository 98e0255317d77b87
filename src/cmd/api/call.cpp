/*
 * Defines the command that sends one raw request to a named service. apiCallCmd ties the flags to
 * the fields of a single callOptions, and its run callback passes them to runAPICall. That
 * function checks them in a fixed order, stops at the first failure, and reaches core::InvokeRaw
 * only with a loaded profile, a parsed query and a body in hand.
 */
#include <algorithm>
#include <memory>

#include "client/api_client.h"
#include "client/context.h"
#include "client/url.h"
#include "cmd/api/api.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "cmdutil/declared.h"
#include "core/invoke.h"
#include "kit/body.h"
#include "text/ascii.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::cmd::api {

Result<void> runAPICall(const callOptions& opts, cmdutil::Factory& f) {
  auto ctx = f.Config();
  if (!ctx) return std::unexpected(ctx.error());
  if (text::TrimSpace(opts.Service).empty()) return Fail("service is required");
  if (text::TrimSpace(opts.Path).empty()) return Fail("path is required");
  // The path goes below the service's base path as written: a dot segment would climb out of it.
  if (client::HasDotSegment(opts.Path)) {
    return Failf("path {} must not contain \".\" or \"..\" segments", text::Quote(opts.Path));
  }
  // Normalized before the DELETE test, so " delete " needs --yes as well.
  std::string method = text::ToUpperASCII(text::TrimSpace(opts.Method));
  if (method.empty()) method = "GET";
  if (method == "DELETE" && !opts.Yes) return Fail("DELETE requests require --yes");

  auto query = cmdutil::ParseQueryPairs(opts.Query);
  if (!query) return std::unexpected(query.error());
  // Only one source of query parameters is accepted: "/a?x=1" goes out alone, but fails together
  // with --query y=2.
  if (*query && opts.Path.find('?') != std::string::npos) {
    return Failf("path {} has a query of its own and cannot be combined with --query",
                 text::Quote(opts.Path));
  }
  auto body = kit::Body(opts.Data, opts.File, kit::Blank::Empty);
  if (!body) return std::unexpected(body.error());

  registry::RegisteredMethod target;
  // Service and path go on as typed; the trimming above only tests for blank values.
  target.Service = opts.Service;
  target.HTTPMethod = method;
  target.Path = opts.Path;
  auto result = core::InvokeRaw(client::Background(), {(*ctx)->profile(), f.env, *f.io.err}, target,
                                *query, *body);
  if (!result) return std::unexpected(result.error());
  // Stands in for an absent payload, so the printer gets an empty string and no empty result is
  // dereferenced.
  static const std::string none;
  return cmdutil::PrintRawJSON(f.io, *result ? **result : none);
}

CLI::App* apiCallCmd(CLI::App& parent, cmdutil::Factory& f) {
  // Shared because the run callback fires after this function has returned; its copy keeps the
  // flag values alive. The factory is captured by reference and must outlive the command.
  auto opts = std::make_shared<callOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "call", "Call a raw QOR API endpoint");
  // The effect is declared before any method is known, so it covers the strongest case, DELETE.
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Destructive);
  cmdutil::StringFlag(cmd, f, "--service", opts->Service, "service name: user or paas");
  cmdutil::StringFlag(cmd, f, "--method", opts->Method, "http method");
  {
    std::vector<std::string> services;
    // Completion follows the service table by itself, while the help text of --service is fixed
    // and has to be edited by hand.
    for (const auto& [name, def] : client::ServiceTable())
      services.push_back(name);
    cmdutil::CompletionValues(f, cmd, "--service", services);
    cmdutil::CompletionValues(f, cmd, "--method", {"GET", "POST", "PUT", "PATCH", "DELETE"});
  }
  cmdutil::StringFlag(cmd, f, "--path", opts->Path,
                      "request path, for example /outside/checkToken");
  cmdutil::StringSliceFlag(cmd, f, "--query", opts->Query,
                           "query parameters in key=value form, repeatable or comma separated");
  cmdutil::StringFlag(cmd, f, "--data", opts->Data, "raw request body string");
  cmdutil::StringFlag(cmd, f, "--file", opts->File, "read request body from file");
  cmdutil::BoolFlag(cmd, f, "--unwrap", opts->Unwrap,
                    "unwrap user/paas response envelopes and print data only");
  cmdutil::BoolFlag(cmd, f, "--yes", opts->Yes, "confirm DELETE requests");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runAPICall(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::api
