// Small text helpers shared by the configuration code: slashes and errors built from errno values.
#pragma once

#include <string>
#include <string_view>

#include "errors/error.h"

namespace qor::config {

// s without trailing '/' characters.
std::string_view trimTrailingSlashes(std::string_view s);

// An error "<what>: <reason>" for the errno value err, the reason in lower case as in
// "permission denied" (sys::ErrnoText).
Error sysError(std::string_view what, int err);

}  // namespace qor::config
