// Reading a whole file, with errors in the program's style.
#pragma once

#include <string>

#include "errors/error.h"

namespace qor::sys {

// Why a file could not be read: the step that failed ("open" or "read"), the path as given and
// the errno value. Carried as the payload of ReadFile's errors.
struct FileError {
  std::string Op;
  std::string Path;
  int Code = 0;
};

// The whole content of the file at path, read to its end (a pipe or a device too). Fails with
// "open <path>: <reason>" when the file cannot be opened (ENOENT for a missing one) and
// "read <path>: <reason>" when it cannot be read ("is a directory" for a directory, on every
// platform); the reason is ErrnoText of the error and the error carries a FileError.
Result<std::string> ReadFile(const std::string& path);

// The operating system's text for the errno value err in the program's style (LowerMessage):
// "no such file or directory".
std::string ErrnoText(int err);

// An operating system's message (strerror, std::error_code::message) with its first letter in
// lower case; an abbreviation such as "I/O error" is kept as it is. Never fails.
std::string LowerMessage(std::string message);

}  // namespace qor::sys
