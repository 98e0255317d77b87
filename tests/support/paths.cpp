/*
 * Gives the source and build folders set at compile time, converted once on first use to the
 * platform's own separators.
 */
#include "support/paths.h"

namespace qor::testing {

const std::string& SourceDir() {
  static const std::string dir = ShownPath(QOR_SOURCE_DIR);
  return dir;
}

const std::string& BinaryDir() {
  static const std::string dir = ShownPath(QOR_BINARY_DIR);
  return dir;
}

std::string ShownPath(std::string path) {
#ifdef _WIN32
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
#endif
  return path;
}

}  // namespace qor::testing
