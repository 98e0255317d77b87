#include "cmd/completion/completion.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cmdutil/command.h"

namespace qor::cmd::completion {

CLI::App* completionCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd =
      cmdutil::AddCommand(root, f, "completion", "Generate shell completion scripts",
                          "Generate shell completion scripts for bash, zsh, fish, or powershell.");
  // Copied into each callback, because this local is gone by the time a command runs. f is
  // captured by reference and must outlive the commands.
  const std::string name = root.get_name();

  CLI::App* bash = cmdutil::AddCommand(*cmd, f, "bash", "Generate bash completion script");
  cmdutil::SetRun(bash, f, [&f, name](const std::vector<std::string>&) -> Result<void> {
    *f.io.out << BashScript(name);
    return {};
  });
  CLI::App* zsh = cmdutil::AddCommand(*cmd, f, "zsh", "Generate zsh completion script");
  cmdutil::SetRun(zsh, f, [&f, name](const std::vector<std::string>&) -> Result<void> {
    *f.io.out << ZshScript(name);
    return {};
  });

  // Shared ownership keeps the flag's target valid after this function returns.
  auto fishOpts = std::make_shared<CompletionOptions>();
  CLI::App* fish = cmdutil::AddCommand(*cmd, f, "fish", "Generate fish completion script");
  cmdutil::BoolFlag(fish, f, "--no-descriptions", fishOpts->NoDescriptions,
                    "disable completion descriptions");
  // The flag is negative and the parameter positive, hence the negation: by default the fish
  // script asks for descriptions.
  cmdutil::SetRun(fish, f, [&f, name, fishOpts](const std::vector<std::string>&) -> Result<void> {
    *f.io.out << FishScript(name, !fishOpts->NoDescriptions);
    return {};
  });

  auto psOpts = std::make_shared<CompletionOptions>();
  CLI::App* ps =
      cmdutil::AddCommand(*cmd, f, "powershell", "Generate powershell completion script");
  cmdutil::BoolFlag(ps, f, "--no-descriptions", psOpts->NoDescriptions,
                    "unsupported for powershell; kept for shell parity");
  cmdutil::SetRun(ps, f, [&f, name, psOpts](const std::vector<std::string>&) -> Result<void> {
    *f.io.out << PowerShellScript(name);
    if (psOpts->NoDescriptions) {
      return Fail("--no-descriptions is not supported for powershell completion");
    }
    return {};
  });
  return cmd;
}

}  // namespace qor::cmd::completion
