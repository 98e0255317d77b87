// The short status lines a write command prints ahead of its data ("⏳ Fetching...",
// "✓ Created"), on the command's output stream.
#pragma once

#include <string_view>

#include "cmdutil/factory.h"

namespace qor::kit {

// Writes line and a line feed to the run's output stream (nothing when it has none).
void PrintStatus(cmdutil::Factory& f, std::string_view line);

}  // namespace qor::kit
