/*
 * Writes a status line straight to the run's output stream, unflushed.
 */
#include "kit/status.h"

namespace qor::kit {

void PrintStatus(cmdutil::Factory& f, std::string_view line) {
  if (f.io.out != nullptr) *f.io.out << line << "\n";
}

}  // namespace qor::kit
