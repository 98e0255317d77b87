#include "config/strutil.h"

#include "sys/read_file.h"

namespace qor::config {

std::string_view trimTrailingSlashes(std::string_view s) {
  while (!s.empty() && s.back() == '/')
    s.remove_suffix(1);
  return s;
}

Error sysError(std::string_view what, int err) {
  return Error(fmt::format("{}: {}", what, sys::ErrnoText(err)));
}

}  // namespace qor::config
