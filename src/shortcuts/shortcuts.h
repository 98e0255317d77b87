// Every shortcut of the program and their mounting under the module commands.
#pragma once

#include <CLI/CLI.hpp>
#include <vector>

#include "cmdutil/factory.h"
#include "shortcuts/common/shortcut.h"

namespace qor::shortcuts {

// The registered shortcuts in registration order: template-fields, flow-log, flow-buttons,
// form-share (paas), then task-search, task-detail (task). Never fails.
std::vector<common::Shortcut> All();

// Mounts each shortcut under the root's direct subcommand whose "qor.module" annotation names
// its service, in registration order; the shortcuts of a service without such a command are
// skipped silently. Never fails.
void RegisterShortcuts(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::shortcuts
