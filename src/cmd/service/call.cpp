#include "client/context.h"
#include "cmd/service/preview.h"
#include "cmd/service/service.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "core/invoke.h"
#include "output/write.h"
#include "registry/registry.h"

namespace qor::cmd::service {

Result<void> runServiceCall(const callOptions& opts, const std::vector<std::string>& args,
                            cmdutil::Factory& f) {
  auto method =
      registry::LookupFromSpecs(defaultSpecRoot(opts.SpecRoot), args.at(0), args.at(1), args.at(2));
  if (!method) return std::unexpected(method.error());
  if (isLocalMethod(method->HTTPMethod)) {
    return std::unexpected(localTransportError(args[0], args[1], args[2]));
  }
  if (auto r = validateSafety(method->Safety, opts.ConfirmWrite, opts.Yes, opts.DryRun); !r) {
    return r;
  }
  auto ctx = cmdutil::LoadConfigContext(f, f.root.Profile);
  if (!ctx) return std::unexpected(ctx.error());
  auto query = cmdutil::ParseQueryPairs(opts.Query);
  if (!query) return std::unexpected(query.error());
  auto body = cmdutil::ParseOptionalBodyFlags(opts.Data, opts.File);
  if (!body) return std::unexpected(body.error());

  if (opts.DryRun) {
    auto preview = previewInvocation(*method, *query, *body, opts.Unwrap);
    if (!preview) return std::unexpected(preview.error());
    return output::JSON(f.io, std::move(*preview));
  }
  core::Target target{ctx->profile(), f.env, *f.io.err};
  auto result = core::InvokeRaw(client::Background(), target, *method, *query, *body);
  if (!result) return std::unexpected(result.error());
  if (auto ok = checkJSONFormat(opts.Format); !ok) return ok;
  return printPayload(f, *result);
}

CLI::App* serviceCallCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<callOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "call", "Call a spec-registered QOR service method");
  cmdutil::Info(f, cmd).use = "SERVICE RESOURCE METHOD";
  cmdutil::Info(f, cmd).exactArgs = 3;
  cmdutil::StringFlag(cmd, f, "--spec-root", opts->SpecRoot,
                      "spec root directory, default is ./specs");
  cmdutil::StringSliceFlag(cmd, f, "--query", opts->Query,
                           "query parameters in key=value form, repeatable or comma separated");
  cmdutil::StringFlag(cmd, f, "--data", opts->Data, "raw request body string");
  cmdutil::StringFlag(cmd, f, "--file", opts->File, "read request body from file");
  cmdutil::StringFlag(cmd, f, "--format", opts->Format,
                      "output format, currently only json is supported");
  cmdutil::BoolFlag(cmd, f, "--unwrap", opts->Unwrap,
                    "unwrap user/paas response envelopes and print data only");
  cmdutil::BoolFlag(cmd, f, "--confirm-write", opts->ConfirmWrite, "confirm write service calls");
  cmdutil::BoolFlag(cmd, f, "--dry-run", opts->DryRun,
                    "print the planned request without sending it");
  cmdutil::BoolFlag(cmd, f, "--yes", opts->Yes, "confirm destructive service calls");
  cmdutil::SetRun(cmd, f, [opts, &f](const std::vector<std::string>& args) {
    return runServiceCall(*opts, args, f);
  });
  return cmd;
}

}  // namespace qor::cmd::service
