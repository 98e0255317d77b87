#include <boost/json.hpp>

#include "cmd/auth/auth.h"
#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "cmdutil/declared.h"
#include "output/write.h"
#include "text/quote.h"

namespace qor::cmd::auth {

Result<void> runLogout(cmdutil::Factory& f) {
  auto ctx = cmdutil::LoadConfigContext(f, f.root.Profile);
  if (!ctx) return std::unexpected(ctx.error());
  ctx->profile().ClearAuth();
  if (auto ok = ctx->store.Save(ctx->file); !ok) return ok;
  if (f.io.err != nullptr) {
    *f.io.err << "Profile " << text::Quote(ctx->profileName) << " logged out\n";
    if (ctx->tokenFromEnvironment)
      *f.io.err << "warning: QOR_CLI_TOKEN is set: later runs use its token until it is unset\n";
  }
  boost::json::object record;
  record["profile"] = ctx->profileName;
  record["status"] = "logged_out";
  f.AdoptConfig(std::move(*ctx));
  return output::JSON(f.io, std::move(record));
}

CLI::App* newLogoutCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "logout", "Clear stored auth from the active profile");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::SetRun(cmd, f, [&f](const std::vector<std::string>&) { return runLogout(f); });
  return cmd;
}

}  // namespace qor::cmd::auth
