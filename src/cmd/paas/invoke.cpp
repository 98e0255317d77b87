/*
 * Runs a catalogue method behind the safety flags shared by the paas write commands. InvokeChecked
 * orders its steps so that a failed check stops it before the method is called: lookup comes
 * first, because the safety level and body format are read from the entry found, then sign-in,
 * safety and body.
 */
#include "cmd/paas/invoke.h"

#include "cmdutil/command.h"
#include "output/write.h"
#include "registry/registry.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/utf8.h"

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
  auto m = registry::LookupFromSpecs("specs", method.service, method.resource, method.name);
  if (!m) return std::unexpected(m.error());
  if (auto r = kit::RequireSignedIn(f); !r) return r;
  if (auto r = kit::CheckSafety(m->Safety, flags, "paas commands"); !r) return r;
  // The format name is matched trimmed and without regard to ASCII case, so " JSON " counts as
  // json. An empty body skips the check.
  if (!body.empty() && text::EqualFoldASCII(text::TrimSpace(m->Input.RawBody.Format), "json")) {
    if (auto r = text::ValidateJSON(body); !r) {
      return FailWrap(r.error(), "payload must be valid json");
    }
  }
  // A dry run has passed the same checks by now, so it still needs a signed-in profile.
  if (flags.DryRun) {
    auto preview = kit::PreviewCall(*m, query, body);
    if (!preview) return std::unexpected(preview.error());
    return output::JSON(f.io, std::move(*preview));
  }
  return kit::PrintData(f, kit::CallRegistered(f, *m, query, body));
}

}  // namespace qor::cmd::paas
