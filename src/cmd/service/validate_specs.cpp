/*
 * Loads every method found under a spec root and prints how many there are as one JSON record; the
 * listing itself is the validation. The run callback passes the parsed --spec-root to
 * runServiceValidateSpecs.
 */
#include "cmd/service/preview.h"
#include "cmd/service/service.h"
#include "cmdutil/command.h"
#include "output/write.h"
#include "registry/registry.h"

namespace qor::cmd::service {

Result<void> runServiceValidateSpecs(const validateSpecsOptions& opts, cmdutil::Factory& f) {
  // Resolved once, so the root that is listed is also the one reported: a blank --spec-root prints
  // "specs".
  std::string root = defaultSpecRoot(opts.SpecRoot);
  auto methods = registry::ListFromSpecs(root);
  // A listing failure is returned as the error, so no record with "valid" false is printed.
  if (!methods) return std::unexpected(methods.error());
  boost::json::object rec;
  rec["valid"] = true;
  rec["method_count"] = (*methods)->size();
  rec["spec_root"] = root;
  return output::JSON(f.io, std::move(rec));
}

CLI::App* serviceValidateSpecsCmd(CLI::App& parent, cmdutil::Factory& f) {
  // Shared with the run callback, which is called after this function has returned.
  auto opts = std::make_shared<validateSpecsOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "validate-specs", "Validate local QOR spec files");
  cmdutil::StringFlag(cmd, f, "--spec-root", opts->SpecRoot,
                      "spec root directory, default is ./specs");
  cmdutil::SetRun(cmd, f, [opts, &f](const std::vector<std::string>&) {
    return runServiceValidateSpecs(*opts, f);
  });
  return cmd;
}

}  // namespace qor::cmd::service
