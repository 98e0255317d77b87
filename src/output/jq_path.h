// Plain path expressions of the jq language (".", ".a.b[0].c", ".[\"k\"]", ".[2]"), followed
// in a JSON text by the program itself: the value comes out exactly as it stands, where libjq
// would read every number as a double.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text/json_view.h"

namespace qor::output {

// One step of a path: an object key or an array index (negative counts from the end).
using PathStep = std::variant<std::string, std::int64_t>;

// The steps of expr when it is a plain path: "." alone (no steps), or steps each written as
// ".name" (letters, digits and "_", not starting with a digit), ."key" or [...] holding a JSON
// string or an integer, the first of them starting with "." (".[0]", ".[\"k\"]"); white space
// around the whole is allowed. Nothing for any other expression. Never fails.
std::optional<std::vector<PathStep>> ParsePlainPath(std::string_view expr);

// The value at path in v as jq gives it: a key of an object its member (null when absent), an
// index of an array its element (null when out of range), any step of null null. Nothing when a
// step does not apply to the value it meets (a key of an array, an index of a string, ...): jq
// reports an error then, which the caller leaves to libjq. A null result is the view of nothing
// (kind Null, empty raw text). Never fails.
std::optional<text::JSONView> FollowPath(const text::JSONView& v,
                                         const std::vector<PathStep>& path);

}  // namespace qor::output
