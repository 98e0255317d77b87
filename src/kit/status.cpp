/*
 * Writes one status line to the error stream when there is one.
 */
#include "kit/status.h"

namespace qor::kit {

void PrintStatus(cmdutil::Factory& f, std::string_view line) {
  if (f.io.err != nullptr) *f.io.err << line << "\n";
}

}  // namespace qor::kit
