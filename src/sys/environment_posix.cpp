/*
 * Copies environ into the map an Environment holds, skipping entries without "=".
 */
#include "sys/iostreams.h"

extern char** environ;

namespace qor::sys {

Environment Environment::FromProcess() {
  std::map<std::string, std::string> vars;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    // emplace keeps the first of a repeated name; "A=b=c" gives A the value "b=c".
    vars.emplace(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return Environment(std::move(vars));
}

}  // namespace qor::sys
