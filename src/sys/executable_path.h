// The path of the running executable.
#pragma once

#include <string>

namespace qor::sys {

// The absolute path of the running executable (links resolved where the system says so);
// empty when the system cannot tell.
std::string ExecutablePath();

}  // namespace qor::sys
