/*
 * Builds the texts and error values for failed file reads: an errno value becomes a reason, which
 * then goes into both the message and the FileError payload.
 */
#include "sys/read_file.h"

#include <cstring>

#include <fmt/format.h>

#include "sys/read_file_errors.h"

namespace qor::sys {

std::string ErrnoText(int err) {
  return LowerMessage(std::strerror(err));
}

std::string LowerMessage(std::string s) {
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z' && !(s.size() > 1 && s[1] >= 'A' && s[1] <= 'Z')) {
    s[0] = static_cast<char>(s[0] - 'A' + 'a');
  }
  return s;
}

Error FileErrorOf(std::string op, const std::string& path, int err) {
  std::string reason = ErrnoText(err);
  // Put together before the return, which moves op and reason into the payload and leaves nothing
  // to read.
  std::string message = op + " " + path + ": " + reason;
  return Error::WithPayload(std::move(message),
                            FileError{std::move(op), path, err, std::move(reason)});
}

Error ReadRefusal(const std::string& path, std::string reason) {
  std::string message = "read " + path + ": " + reason;
  return Error::WithPayload(std::move(message), FileError{"read", path, 0, std::move(reason)});
}

std::string MegabytesText(std::uint64_t bytes) {
  // Counts in units of 1024 * 1024 bytes: 1572864 bytes give "1.5 MB".
  return fmt::format("{:.1f} MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

}  // namespace qor::sys
