/*
 * Decides from a leading marker argument or the program's name whether the run uses the `qor`
 * entry.
 */
#include <string>
#include <utility>
#include <vector>

#include "cmd/root/root.h"

namespace qor::cmd::root {

std::pair<bool, std::vector<std::string>> entryArgs(const std::string& programPath,
                                                    std::vector<std::string> args) {
  if (!args.empty() && args.front() == "--qor-entry") {
    // Removed so that the parser does not see the marker.
    args.erase(args.begin());
    return {true, std::move(args)};
  }
  std::string base = programPath;
  if (auto slash = base.find_last_of("/\\"); slash != std::string::npos)
    base = base.substr(slash + 1);
  // "C:\bin\qor.exe" has become "qor.exe" here; 7 - 4 leaves "qor".
  if (base.size() >= 4 && base.ends_with(".exe")) base.resize(base.size() - 4);
  return {base == "qor", std::move(args)};
}

}  // namespace qor::cmd::root
