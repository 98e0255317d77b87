// The shortcuts mounted under the `paas` module command.
#pragma once

#include <vector>

#include "shortcuts/common/shortcut.h"

namespace qor::shortcuts::paas {

// template-fields, flow-log, flow-buttons, form-share, in this order. Never fails.
std::vector<common::Shortcut> Shortcuts();

}  // namespace qor::shortcuts::paas
