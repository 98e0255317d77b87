/*
 * Turns a table row into a command that forwards the caller's JSON body and query to a catalogue
 * method. The builder puts options, guards and method in one shared state and binds the flags to
 * it; after parsing, the run callback copies the guard flags into the options, and runRaw checks
 * and sends.
 */
#include "cmd/paas/leaf.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cmd/paas/invoke.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "kit/body.h"
#include "kit/effect.h"

namespace qor::cmd::paas {

Result<void> runRaw(const RawOptions& opts, const std::vector<Guard>& guards,
                    const kit::Method& method, cmdutil::Factory& f) {
  auto body = kit::Body(opts.Data, opts.File, kit::Blank::Missing);
  if (!body) return std::unexpected(body.error());
  auto query = cmdutil::ParseQueryPairs(opts.Query);
  if (!query) return std::unexpected(query.error());
  // Guards count when a confirmed call would really be sent. A dry run skips them, and with
  // neither confirmation the decision is left to InvokeChecked.
  if (!opts.Write.DryRun && (opts.Write.ConfirmWrite || opts.Write.Yes)) {
    for (std::size_t i = 0; i < guards.size(); ++i) {
      // The index is unchecked, so opts.Guards needs an entry for each guard.
      if (!opts.Guards[i]) return Fail(std::string(guards[i].message));
    }
  }
  return InvokeChecked(f, method, *query, *body, opts.Write);
}

CLI::App* AddRawLeafNamed(CLI::App& parent, cmdutil::Factory& f, std::string_view name,
                          std::string_view resource, std::string_view method, std::string_view help,
                          std::vector<Guard> guards) {
  struct State {
    RawOptions opts;
    // Guard holds string views, so the text behind them must outlive the command.
    std::vector<Guard> guards;
    // A flag needs a real bool to bind to, which std::vector<bool> does not have.
    std::unique_ptr<bool[]> guardFlags;
    kit::Method method;
  };
  auto st = std::make_shared<State>();
  st->guards = std::move(guards);
  // make_unique sets the elements to false, so a guard flag that is not given reads as missing.
  st->guardFlags = std::make_unique<bool[]>(st->guards.size() + 1);
  st->method = PaasMethod(resource, method);
  CLI::App* cmd = cmdutil::AddCommand(parent, f, std::string(name), std::string(help));
  kit::DeclareCalls(f, cmd, st->method);
  cmdutil::StringFlag(cmd, f, "--data", st->opts.Data, "inline json request body");
  cmdutil::StringFlag(cmd, f, "--file", st->opts.File, "json request body file path");
  cmdutil::StringSliceFlag(cmd, f, "--query", st->opts.Query,
                           "query parameters in key=value form, repeatable or comma separated");
  BindSafetyFlags(cmd, f, st->opts.Write);
  for (std::size_t i = 0; i < st->guards.size(); ++i) {
    cmdutil::BoolFlag(cmd, f, "--" + std::string(st->guards[i].flag), st->guardFlags[i],
                      std::string(st->guards[i].help));
  }
  cmdutil::SetRun(cmd, f, [st, &f](const std::vector<std::string>&) {
    st->opts.Guards.assign(st->guardFlags.get(), st->guardFlags.get() + st->guards.size());
    return runRaw(st->opts, st->guards, st->method, f);
  });
  return cmd;
}

CLI::App* AddRawLeaf(CLI::App& parent, cmdutil::Factory& f, std::string_view resource,
                     std::string_view method, std::string_view help, std::vector<Guard> guards) {
  return AddRawLeafNamed(parent, f, method, resource, method, help, std::move(guards));
}

}  // namespace qor::cmd::paas
