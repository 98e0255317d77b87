// The shortcuts mounted under the `task` module command.
#pragma once

#include <vector>

#include "shortcuts/common/shortcut.h"

namespace qor::shortcuts::task {

// task-search, task-detail, in this order. Never fails.
std::vector<common::Shortcut> Shortcuts();

}  // namespace qor::shortcuts::task
