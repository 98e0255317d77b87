// Reading a whole file, with errors in the program's style.
#pragma once

#include <cstddef>
#include <string>

#include "errors/error.h"

namespace qor::sys {

// Why a file could not be read: the step that failed ("open" or "read"), the path as given and
// the errno value. Carried as the payload of ReadFile's errors.
struct FileError {
  std::string Op;
  std::string Path;
  int Code = 0;  // 0 for a file ReadRegularFile refuses
  // Why, in the program's style: ErrnoText(Code), or ReadRegularFile's reason.
  std::string Reason;
};

// The whole content of the file at path, read to its end (a pipe or a device too). Fails with
// "open <path>: <reason>" when the file cannot be opened (ENOENT for a missing one) and
// "read <path>: <reason>" when it cannot be read ("is a directory" for a directory, on every
// platform); the reason is ErrnoText of the error and the error carries a FileError.
Result<std::string> ReadFile(const std::string& path);

// The whole content of the regular file at path (a link is followed), for the program's own files
// (configuration, credentials, spec files), which are never pipes, devices or huge. Fails as
// ReadFile does, and with "read <path>: not a regular file (a FIFO)" for anything but a regular
// file or a directory ("(a link to /dev/zero, a character device)" when path is a link), and
// "read <path>: larger than 16 MB (300.0 MB)" beyond maxBytes; opening a FIFO does not wait for a
// writer, and a file is never read past maxBytes.
Result<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes);

// The limit of the configuration, credentials and spec files: 16 MB.
inline constexpr std::size_t kOwnFileLimit = std::size_t{16} << 20;

// The operating system's text for the errno value err in the program's style (LowerMessage):
// "no such file or directory".
std::string ErrnoText(int err);

// An operating system's message (strerror, std::error_code::message) with its first letter in
// lower case; an abbreviation such as "I/O error" is kept as it is. Never fails.
std::string LowerMessage(std::string message);

}  // namespace qor::sys
