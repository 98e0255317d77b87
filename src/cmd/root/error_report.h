// How a failed run's error is written on standard error: the "Error:" line people read, or one
// line of JSON for programs (--error-format json, QOR_CLI_ERROR_FORMAT=json).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

#include "errors/error.h"
#include "sys/iostreams.h"

namespace qor::cmd::root {

inline constexpr std::string_view kErrorFormatVar = "QOR_CLI_ERROR_FORMAT";

enum class ErrorFormat { Text, JSON };

// The format named by word ("text" or "json", trimmed, any case), or nothing for another word.
std::optional<ErrorFormat> ParseErrorFormat(std::string_view word);

// The value of --error-format as it stands among args (the arguments after the program name,
// "--error-format json" or "--error-format=json", before "--"), for a run whose arguments did not
// parse; the last one given wins. Nothing when it is not there.
std::optional<std::string> ErrorFormatWord(const std::vector<std::string>& args);

// The format of this run's error: flag, when given, else QOR_CLI_ERROR_FORMAT of env when it
// names a format, else text. A flag naming no format counts as text (its own error says so).
ErrorFormat ChosenErrorFormat(const std::optional<std::string>& flag, const sys::Environment& env);

// The record of a failed run: "message", "exit_status" and, where the error chain tells them,
// "http_status", "service", "code" and "service_message" (from the service's envelope, or from a
// JSON object in an HTTP error's body), and a "hint" (for 401/403: sign in again). Keys in
// ascending order.
boost::json::object ErrorRecord(const Error& err, int exitStatus, const sys::Environment& env,
                                const std::string& profile);

// Writes err on out in format: "Error: <message>" with control characters escaped, or the
// compact JSON of ErrorRecord; one line either way.
void WriteError(std::ostream& out, ErrorFormat format, const Error& err, int exitStatus,
                const sys::Environment& env, const std::string& profile);

}  // namespace qor::cmd::root
