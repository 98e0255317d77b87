/*
 * Resolves the /proc/self/exe link to the running executable's path; a failed read gives an empty
 * string.
 */
#include <filesystem>
#include <system_error>

#include "sys/executable_path.h"

namespace qor::sys {

std::string ExecutablePath() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

}  // namespace qor::sys
