// The short status, notice and hint lines a command prints around its data ("⏳ Fetching...",
// "✓ Created", "⚠️  Approval required..."), on the run's error stream: standard output
// carries only the data, so a script can parse it.
#pragma once

#include <string_view>

#include "cmdutil/factory.h"

namespace qor::kit {

// Writes line and a line feed to the run's error stream (nothing when it has none).
void PrintStatus(cmdutil::Factory& f, std::string_view line);

}  // namespace qor::kit
