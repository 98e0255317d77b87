/*
 * Puts the caller's context in front of the system's reason text.
 */
#include "config/strutil.h"

#include "sys/read_file.h"

namespace qor::config {

Error sysError(std::string_view what, int err) {
  return Error(fmt::format("{}: {}", what, sys::ErrnoText(err)));
}

}  // namespace qor::config
