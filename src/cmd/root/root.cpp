#include "cmd/root/root.h"

#include <map>

#include "buildinfo/buildinfo.h"
#include "cmd/root/modules.h"
#include "cmd/root/registry.h"
#include "cmdutil/command.h"

namespace qor::cmd::root {
namespace {

constexpr const char* kRootLong =
    "QOR command line tool\n"
    "\n"
    "Recommended path:\n"
    "  1. qor-cli auth login\n"
    "  2. qor-cli task ...\n"
    "\n"
    "Use auth to sign in or refresh the current session.\n"
    "Use task for normal day-to-day business operations.\n"
    "\n"
    "Advanced groups such as shortcuts, service, and api are kept for agent, debugging,\n"
    "and low-level workflows, but they are not the normal user path.\n"
    "\n"
    "Tip: run \"qor\" to open the interactive AI chat.";

constexpr const char* kRecommended = "Recommended Commands";
constexpr const char* kAdvanced = "Advanced Commands";
constexpr const char* kUtility = "Utility Commands";

void setGroup(cmdutil::Factory& f, CLI::App* cmd, const char* title) {
  if (cmd != nullptr) cmdutil::Info(f, cmd).group = title;
}

}  // namespace

std::unique_ptr<CLI::App> NewRootCommand(cmdutil::Factory& f) {
  const auto& info = buildinfo::Current();
  auto root = std::make_unique<CLI::App>("QOR command line tool", "qor-cli");
  root->set_help_flag("-h,--help", "help for qor-cli");
  root->set_version_flag("-v,--version", "qor-cli version " + info.Version, "version for qor-cli");
  f.flags[root->get_option("--version")] = cmdutil::FlagInfo{"bool", "", false, true};
  root->allow_extras();
  root->fallthrough();
  // One subcommand per level (inherited by every command added below): once a command is
  // chosen, later words that happen to name a command elsewhere in the tree ("service call
  // customer ...") stay positional arguments.
  root->require_subcommand(0, 1);
  cmdutil::Info(f, root.get()).longHelp = kRootLong;

  cmdutil::StringFlag(root.get(), f, "--profile", f.root.Profile, "profile name in local config");
  cmdutil::StringFlag(root.get(), f, "-o,--output", f.root.Output,
                      "output format: json (default), raw, yaml, table");

  const auto& ctors = Constructors();
  setGroup(f, ctors.config ? ctors.config(*root, f) : nullptr, kRecommended);
  setGroup(f, ctors.auth ? ctors.auth(*root, f) : nullptr, kRecommended);
  for (const auto& m : Modules()) {
    auto it = ctors.modules.find(m.Name);
    if (it == ctors.modules.end()) {
      // A defect of the build, not of input.
      std::fprintf(stderr, "module \"%s\" has no command constructor in cmd/root\n",
                   m.Name.c_str());
      std::abort();
    }
    CLI::App* cmd = it->second(*root, f);
    setGroup(f, cmd, kRecommended);
    cmdutil::Info(f, cmd).annotations["qor.module"] = m.Name;
  }
  setGroup(f, ctors.service ? ctors.service(*root, f) : nullptr, kAdvanced);
  setGroup(f, ctors.api ? ctors.api(*root, f) : nullptr, kAdvanced);
  setGroup(f, ctors.version ? ctors.version(*root, f) : nullptr, kUtility);
  setGroup(f, ctors.completion ? ctors.completion(*root, f) : nullptr, kUtility);
  for (const auto& extra : ctors.hidden)
    extra(*root, f);
  if (ctors.mountShortcuts) ctors.mountShortcuts(*root, f);
  return root;
}

std::unique_ptr<CLI::App> NewAgentStubCommand(cmdutil::Factory& f) {
  auto stub =
      std::make_unique<CLI::App>("QOR interactive AI assistant (unavailable in this build)", "qor");
  stub->set_help_flag();
  stub->allow_extras();
  cmdutil::Info(f, stub.get()).flagsAsArgs = true;
  cmdutil::SetRun(stub.get(), f, [](const std::vector<std::string>&) -> Result<void> {
    return Fail(
        "this qor-cli binary was built without AI chat support (noagent build); install the full "
        "qor-cli/qor package to use `qor`, or use `qor-cli` for business commands directly");
  });
  return stub;
}

}  // namespace qor::cmd::root
