/*
 * Binds the flags that method calls share and takes one call from its checks to the printed
 * answer. A caller adds its own flags, passes checkCallFlagNames, then calls bindCallFlags. In
 * runMethodCall the body callback may change the parsed query, and the dry-run preview and the
 * real request use the same resulting query and payload.
 */
#include "cmd/service/method_call.h"

#include <CLI/CLI.hpp>

#include "client/context.h"
#include "cmd/service/preview.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "core/invoke.h"
#include "kit/effect.h"
#include "kit/write_guard.h"
#include "output/write.h"

namespace qor::cmd::service {
namespace {

bool hasFlag(const CLI::App* cmd, const std::string& name) {
  return cmd->get_option_no_throw("--" + name) != nullptr;
}

}  // namespace

Result<void> checkCallFlagNames(const CLI::App* cmd) {
  for (const char* name : {"query", "format", "unwrap", "confirm-write", "dry-run", "yes"}) {
    if (hasFlag(cmd, name)) return Failf("flag {} is declared more than once", name);
  }
  return {};
}

void bindCallFlags(CLI::App* cmd, cmdutil::Factory& f, callFlags& c) {
  cmdutil::StringSliceFlag(cmd, f, "--query", c.Query,
                           "query parameters in key=value form, repeatable or comma separated");
  // If a raw body flag already took this name, c.Data stays empty, so the value is not mistaken
  // for a generic body. The same holds for --file below.
  if (!hasFlag(cmd, "data")) {
    cmdutil::StringFlag(cmd, f, "--data", c.Data, "raw request body string");
  }
  if (!hasFlag(cmd, "file")) {
    cmdutil::StringFlag(cmd, f, "--file", c.File, "read request body from file");
  }
  cmdutil::StringFlag(cmd, f, "--format", c.Format,
                      "output format, currently only json is supported");
  cmdutil::BoolFlag(cmd, f, "--unwrap", c.Unwrap,
                    "unwrap user/paas response envelopes and print data only");
  cmdutil::BoolFlag(cmd, f, "--confirm-write", c.ConfirmWrite, "confirm write service calls");
  cmdutil::BoolFlag(cmd, f, "--dry-run", c.DryRun, "print the planned request without sending it");
  cmdutil::BoolFlag(cmd, f, "--yes", c.Yes, "confirm destructive service calls");
}

Result<void> runMethodCall(cmdutil::Factory& f, const registry::RegisteredMethod& m,
                           const callFlags& c, const requestBody& body) {
  if (isLocalMethod(m.HTTPMethod)) {
    return std::unexpected(localTransportError(m.Service, m.Resource, m.Name));
  }
  if (auto r = kit::CheckSafety(m.Safety, {c.ConfirmWrite, c.Yes, c.DryRun}, "service calls"); !r) {
    return r;
  }
  auto ctx = f.Config();
  if (!ctx) return std::unexpected(ctx.error());
  // Must precede the body callback, which receives these values and may extend them.
  auto query = cmdutil::ParseQueryPairs(c.Query);
  if (!query) return std::unexpected(query.error());
  auto payload = body(*query);
  if (!payload) return std::unexpected(payload.error());

  // A dry run still needs a loadable profile, a valid query and a buildable body, but it returns
  // before CheckMayCall and the request.
  if (c.DryRun) {
    auto preview = kit::PreviewCall(m, *query, *payload, c.Unwrap);
    if (!preview) return std::unexpected(preview.error());
    return output::JSON(f.io, std::move(*preview));
  }
  if (auto may = kit::CheckMayCall(f, m); !may) return may;
  core::Target target{(*ctx)->profile(), f.env, *f.io.err};
  auto result = core::InvokeRaw(client::Background(), target, m, *query, *payload);
  if (!result) return std::unexpected(result.error());
  // The request has already been sent here, so a bad --format suppresses the printed answer, not
  // the call's effect.
  if (auto ok = checkJSONFormat(c.Format); !ok) return ok;
  return printPayload(f, *result);
}

}  // namespace qor::cmd::service
