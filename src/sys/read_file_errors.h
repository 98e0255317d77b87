// The errors the platform halves of the file reader (read_file_posix.cpp, read_file_windows.cpp)
// build, written once so both read the same.
#pragma once

#include <cstdint>
#include <string>

#include "errors/error.h"

namespace qor::sys {

// "<op> <path>: <ErrnoText(err)>", with the payload FileError{op, path, err, reason}.
Error FileErrorOf(std::string op, const std::string& path, int err);

// A refusal of ReadRegularFile: "read <path>: <reason>", payload FileError{"read", path, 0,
// reason}.
Error ReadRefusal(const std::string& path, std::string reason);

// A size as the refusals show it: "300.0 MB".
std::string MegabytesText(std::uint64_t bytes);

}  // namespace qor::sys
