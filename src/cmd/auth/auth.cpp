#include "cmd/auth/auth.h"

#include "cmdutil/command.h"

namespace qor::cmd::auth {

CLI::App* authCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd =
      cmdutil::AddCommand(root, f, "auth", "Login, status, and tenant session commands");
  // Each subcommand is built when a run reaches it; its name and short help list it until then.
  struct Sub {
    const char* name;
    const char* summary;
    CLI::App* (*build)(CLI::App&, cmdutil::Factory&);
  };
  static constexpr Sub kSubs[] = {
      {"login", "Re-authenticate the active profile via browser", newLoginCmd},
      {"logout", "Clear stored auth from the active profile", newLogoutCmd},
      {"switch-tenant", "List or switch available tenants using the current authenticated session",
       newSwitchTenantCmd},
      {"token-import", "Import an existing business token into the active profile",
       newTokenImportCmd},
  };
  for (const Sub& sub : kSubs)
    cmdutil::AddLazyCommand(*cmd, f, sub.name, sub.summary, sub.build);
  return cmd;
}

}  // namespace qor::cmd::auth
