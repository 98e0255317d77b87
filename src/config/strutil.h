// Errors of the configuration code built from errno values.
#pragma once

#include <string>
#include <string_view>

#include "errors/error.h"

namespace qor::config {

// An error "<what>: <reason>" for the errno value err, the reason in lower case as in
// "permission denied" (sys::ErrnoText).
Error sysError(std::string_view what, int err);

}  // namespace qor::config
