/*
 * Runs a method picked by three words on the command line instead of by a generated command. The
 * words are looked up in the specs, and the method found goes to runMethodCall with the shared
 * call options and a callback that supplies the optional body.
 */
#include "cmd/service/method_call.h"
#include "cmd/service/preview.h"
#include "cmd/service/service.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "registry/registry.h"

namespace qor::cmd::service {

Result<void> runServiceCall(const callOptions& opts, const std::vector<std::string>& args,
                            cmdutil::Factory& f) {
  // The at() calls throw when there are fewer than three words; exactArgs below states that count
  // for the command.
  auto method =
      registry::LookupFromSpecs(defaultSpecRoot(opts.SpecRoot), args.at(0), args.at(1), args.at(2));
  if (!method) return std::unexpected(method.error());
  return runMethodCall(f, *method, opts.Call, [&opts](std::optional<client::QueryValues>&) {
    return cmdutil::ParseOptionalBodyFlags(opts.Call.Data, opts.Call.File);
  });
}

CLI::App* serviceCallCmd(CLI::App& parent, cmdutil::Factory& f) {
  // Shared with the run callback, because the flags write into these options after this function
  // has returned.
  auto opts = std::make_shared<callOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "call", "Call a spec-registered QOR service method");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Destructive);
  cmdutil::Info(f, cmd).use = "SERVICE RESOURCE METHOD";
  cmdutil::Info(f, cmd).exactArgs = 3;
  cmdutil::StringFlag(cmd, f, "--spec-root", opts->SpecRoot,
                      "spec root directory, default is ./specs");
  bindCallFlags(cmd, f, opts->Call);
  cmdutil::SetRun(cmd, f, [opts, &f](const std::vector<std::string>& args) {
    return runServiceCall(*opts, args, f);
  });
  return cmd;
}

}  // namespace qor::cmd::service
