#include "cmd/paas/paas.h"

#include "cmdutil/command.h"

namespace qor::cmd::paas {

CLI::App* paasCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(root, f, "paas", "Recommended: PaaS business commands");
  return cmd;
}

}  // namespace qor::cmd::paas
