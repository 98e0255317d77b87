/*
 * Builds the `api` group on the root command, then attaches `call` beneath it by passing the new
 * command to apiCallCmd.
 */
#include "cmd/api/api.h"

#include "cmdutil/command.h"

namespace qor::cmd::api {

CLI::App* apiCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(
      root, f, "api", "Advanced: raw QOR API commands",
      "Advanced low-level API layer for direct QOR API execution and debugging.");
  apiCallCmd(*cmd, f);
  return cmd;
}

}  // namespace qor::cmd::api
