/*
 * Builds the `auth` group; each subcommand attaches itself to the new command, in the order of the
 * calls.
 */
#include "cmd/auth/auth.h"

#include "cmdutil/command.h"

namespace qor::cmd::auth {

CLI::App* authCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd =
      cmdutil::AddCommand(root, f, "auth", "Login, status, and tenant session commands");
  newLoginCmd(*cmd, f);
  newLogoutCmd(*cmd, f);
  newSwitchTenantCmd(*cmd, f);
  newTokenImportCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::auth
