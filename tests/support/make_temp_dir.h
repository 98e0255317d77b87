// A new, empty directory of this process's own under the system's temporary folder.
#pragma once

#include <string>

namespace qor::testing {

// Creates <temp>/<prefix>XXXXXX with a random suffix no other directory has (mode 0700 on
// POSIX); "" when none can be created.
std::string MakeTempDir(const std::string& prefix);

}  // namespace qor::testing
