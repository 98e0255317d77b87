#include "cmd/service/service.h"

#include "cmdutil/command.h"

namespace qor::cmd::service {

CLI::App* serviceCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(
      root, f, "service", "Advanced: spec-driven QOR service commands",
      "Advanced service layer for spec-driven QOR commands, agent workflows, and schema-based "
      "debugging.");
  serviceCatalogCmd(*cmd, f);
  serviceCallCmd(*cmd, f);
  serviceExampleCmd(*cmd, f);
  serviceValidateSpecsCmd(*cmd, f);
  // The generated tree reads the catalogue: built only when a run needs it.
  cmdutil::Info(f, cmd).lazyChildren = [&f](CLI::App& c) { attachGeneratedCommands(c, f); };
  return cmd;
}

}  // namespace qor::cmd::service
