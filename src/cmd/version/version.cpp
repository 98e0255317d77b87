/*
 * Registers the version command and prints the build information as one plain summary line or,
 * with --json, as a record passed through the shared output writer.
 */
#include "cmd/version/version.h"

#include <memory>

#include "buildinfo/buildinfo.h"
#include "cmdutil/command.h"
#include "output/write.h"

namespace qor::cmd::version {

Result<void> runVersion(const VersionOptions& opts, cmdutil::Factory& f) {
  const auto& info = buildinfo::Current();
  if (!opts.JSON) {
    *f.io.out << info.Summary() << "\n";
    return {};
  }
  return output::Write(*f.io.out, f.io.outputFormat, info.ToJSON(), output::CSVStyleOf(f.io));
}

CLI::App* versionCmd(CLI::App& root, cmdutil::Factory& f) {
  // The run callback keeps its own shared_ptr copy, so the flag's target outlives this function.
  auto opts = std::make_shared<VersionOptions>();
  CLI::App* cmd = cmdutil::AddCommand(root, f, "version", "Print build and version information");
  cmdutil::BoolFlag(cmd, f, "--json", opts->JSON, "print version information as json");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runVersion(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::version
