// Filling the {name} parameters of a method path from query values.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/query.h"
#include "errors/error.h"

namespace qor::core {

// Query values: key to its values in order. Absent (std::nullopt) differs from empty.
using client::QueryValues;

struct ResolvedPath {
  std::string Path;
  std::optional<QueryValues> Query;  // the values not used by the path
};

// Replaces each {name} of path (name: one or more ASCII letters, digits or underscores) by the
// first value of the query key name, escaped for a URL path segment ("/" becomes %2F, a blank
// %20); a segment that the filling makes "." or ".." goes out as %2E or %2E%2E, so that a value
// never climbs out of the method's path. A path without parameters is returned with query unchanged
// (absent stays absent). Otherwise the remaining query holds every key of query, values in order,
// except those whose {key} form stands in path, used or not (an absent query counts as empty).
//
// Fails with "%s is required" naming the first parameter that the filled path still holds (a
// missing key or an empty first value leaves {name} in place).
Result<ResolvedPath> ResolvePathParams(std::string_view path,
                                       const std::optional<QueryValues>& query);

// s escaped for use inside one URL path segment: ASCII letters, digits, "-", "_", ".", "~" and
// "$", "&", "+", ":", "=", "@" stay; every other byte becomes %XX (upper-case hex).
std::string EscapePathSegment(std::string_view s);

}  // namespace qor::core
