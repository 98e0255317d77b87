// Queries from the common --query flag, and the printing of a service payload. (Bodies from
// --data and --file: kit/body.h.)
#pragma once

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

// The comma-separated parts of each value, trimmed, empty parts dropped, order kept.
std::vector<std::string> SplitCommaValues(const std::vector<std::string>& values);

// key=value pairs from a repeatable query flag. No pairs gives nullopt. Fails with
// "query must use key=value form: <part>" or "query key is empty: <part>".
Result<std::optional<QueryValues>> ParseQueryPairs(const std::vector<std::string>& values);

// Writes a service payload in the current output format: empty or null bytes write null.
// Fails with "decode response payload: ...".
Result<void> PrintRawJSON(IOStreams& io, const std::string& payload);

}  // namespace qor::cmdutil
