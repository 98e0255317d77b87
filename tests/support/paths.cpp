/*
 * Keeps two compile-time locations as strings, each built on first call and shared afterwards.
 */
#include "support/paths.h"

namespace qor::testing {

const std::string& SourceDir() {
  static const std::string dir = QOR_SOURCE_DIR;
  return dir;
}

const std::string& BinaryDir() {
  static const std::string dir = QOR_BINARY_DIR;
  return dir;
}

}  // namespace qor::testing
