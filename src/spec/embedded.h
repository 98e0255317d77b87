// The built-in catalogue: the files of specs/, embedded into the executable at build time by
// cmake/generated.cmake.
#pragma once

#include <span>
#include <string_view>

namespace qor::spec {

struct EmbeddedFile {
  std::string_view Path;  // path inside the catalogue, forward slashes ("task/task-query.yaml")
  std::string_view Data;  // the file's bytes
};

// Every embedded file, in ascending byte order of Path. Never fails.
std::span<const EmbeddedFile> EmbeddedFiles();

}  // namespace qor::spec
