// Request bodies and queries from the common flags (--data, --file, --query).
#pragma once

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/query.h"
#include "errors/error.h"
#include "sys/iostreams.h"

namespace qor::cmdutil {

using sys::IOStreams;

using client::QueryValues;

// The content of the body file at path, which must be a JSON text: every body the program
// sends goes out as JSON. Fails with "read body file: %w" (sys::ReadFile's error: a missing or
// unreadable file, a directory), "read body file: <path> is empty" or "read body file: <path>:
// %w" (the JSON parser's error, "invalid JSON: syntax error" and the like), so that a file that
// cannot serve as the body never turns into an empty or default request.
Result<std::string> ReadBodyFile(const std::string& path);

// The body from --file (ReadBodyFile of the path as given; wins), else --data (as given, not
// trimmed), else the fallback encoded as JSON. Fails with ReadBodyFile's errors, "marshal
// fallback request body: %w" or "missing request body, pass --data or --file". --data is not
// checked for being JSON.
Result<std::string> ParseBodyFlags(const std::string& data, const std::string& file,
                                   const boost::json::value* fallback);

// As ParseBodyFlags without a fallback; with neither flag the body is empty.
Result<std::string> ParseOptionalBodyFlags(const std::string& data, const std::string& file);

// The comma-separated parts of each value, trimmed, empty parts dropped, order kept.
std::vector<std::string> SplitCommaValues(const std::vector<std::string>& values);

// key=value pairs from a repeatable query flag. No pairs gives nullopt. Fails with
// "query must use key=value form: <part>" or "query key is empty: <part>".
Result<std::optional<QueryValues>> ParseQueryPairs(const std::vector<std::string>& values);

// Writes a service payload in the current output format: empty or null bytes write null.
// Fails with "decode response payload: ...".
Result<void> PrintRawJSON(IOStreams& io, const std::string& payload);

}  // namespace qor::cmdutil
