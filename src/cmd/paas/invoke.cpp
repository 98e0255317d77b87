/*
 * Binds the three confirmation flags to one kit::WriteFlags, which the command's run later passes,
 * with the request, to the kit's checked call.
 */
#include "cmd/paas/invoke.h"

#include "cmdutil/command.h"

namespace qor::cmd::paas {

void BindSafetyFlags(CLI::App* cmd, cmdutil::Factory& f, kit::WriteFlags& flags) {
  cmdutil::BoolFlag(cmd, f, "--confirm-write", flags.ConfirmWrite, "confirm write operation");
  cmdutil::BoolFlag(cmd, f, "--dry-run", flags.DryRun,
                    "print the planned request without sending it");
  cmdutil::BoolFlag(cmd, f, "--yes", flags.Yes, "confirm destructive operation");
}

Result<void> InvokeChecked(cmdutil::Factory& f, const kit::Method& method,
                           const std::optional<client::QueryValues>& query, std::string_view body,
                           const kit::WriteFlags& flags) {
  // The last argument names this command group in the kit's refusal messages.
  return kit::InvokeChecked(f, method, query, body, flags, "paas commands");
}

}  // namespace qor::cmd::paas
