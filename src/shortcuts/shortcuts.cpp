/*
 * Collects the shortcuts of both modules and attaches each to its module's command. The module
 * commands must already be in the root with their annotations when RegisterShortcuts runs, since
 * it only looks them up.
 */
#include "shortcuts/shortcuts.h"

#include "cmdutil/command.h"
#include "shortcuts/paas/paas.h"
#include "shortcuts/task/task.h"

namespace qor::shortcuts {
namespace {

CLI::App* moduleCommand(CLI::App& root, cmdutil::Factory& f, const std::string& service) {
  // The filter accepts everything because CLI11's get_subcommands without one returns only the
  // subcommands already parsed, which is none while the tree is being built. The first match wins.
  for (CLI::App* sub : root.get_subcommands([](CLI::App*) { return true; })) {
    const auto& annotations = cmdutil::Info(f, sub).annotations;
    auto it = annotations.find("qor.module");
    if (it != annotations.end() && it->second == service) return sub;
  }
  return nullptr;
}

}  // namespace

std::vector<common::Shortcut> All() {
  std::vector<common::Shortcut> all = paas::Shortcuts();
  for (auto& s : task::Shortcuts())
    all.push_back(std::move(s));
  return all;
}

void RegisterShortcuts(CLI::App& root, cmdutil::Factory& f) {
  for (const common::Shortcut& s : All()) {
    if (CLI::App* parent = moduleCommand(root, f, s.Service)) s.Mount(*parent, f);
  }
}

}  // namespace qor::shortcuts
