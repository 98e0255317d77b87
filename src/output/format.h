// The output format of the run, chosen once by --output and read by every command.
#pragma once

#include <string>
#include <string_view>

namespace qor::output {

// Sets the current format from an option value: the value is trimmed and lower-cased; "raw"
// selects "raw", "yaml" and "yml" select "yaml", "table" selects "table", and anything else
// (including "" and unknown words) selects "json". Never fails.
void SetFormat(std::string_view name);

// The current format: "json" (until SetFormat is called), "raw", "yaml" or "table".
const std::string& CurrentFormat();

}  // namespace qor::output
