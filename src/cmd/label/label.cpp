#include "cmd/label/label.h"

#include "cmd/label/list.h"
#include "cmdutil/command.h"
#include "kit/module_command.h"

namespace qor::cmd::label {

CLI::App* labelCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = kit::AddModuleCommand(root, f, "label");
  // Each subcommand is built when a run reaches it; its name and short help list it until then.
  struct Sub {
    const char* name;
    const char* summary;
    CLI::App* (*build)(CLI::App&, cmdutil::Factory&);
  };
  static constexpr Sub kSubs[] = {
      {"list", "List intelligent tag groups for a module", labelListCmd},
  };
  for (const Sub& sub : kSubs)
    cmdutil::AddLazyCommand(*cmd, f, sub.name, sub.summary, sub.build);
  return cmd;
}

}  // namespace qor::cmd::label
