// The version this build records.
#pragma once

#include <string_view>

namespace qor::buildinfo {

// From the git checkout the program was built from (its tag, or QOR_VERSION with the commit
// when no tag is reachable), or QOR_VERSION when it was built from plain sources; always a
// valid package version. Defined in a source generated at every build, so a new commit
// recompiles that one source and nothing else.
std::string_view RecordedVersion();

}  // namespace qor::buildinfo
