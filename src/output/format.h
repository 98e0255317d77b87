// The output format of a run, chosen once by --output and carried in the run's IOStreams
// (IOStreams::outputFormat), where every command reads it.
#pragma once

#include <string>
#include <string_view>

namespace qor::output {

// The format an option value names: the value is trimmed and lower-cased; "raw" names "raw",
// "yaml" and "yml" name "yaml", "table" names "table", "csv" names "csv", and anything else
// (including "" and unknown words) names "json". Never fails.
std::string NormalizeFormat(std::string_view name);

}  // namespace qor::output
