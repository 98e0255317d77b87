// The value rules of spec files. Each validator accepts a value or fails with a message that
// quotes the value exactly as given.
#pragma once

#include <string_view>

#include "errors/error.h"

namespace qor::validate {

// Accepts GET, PUT, POST, PATCH, DELETE and LOCAL after trimming, in any letter case; an empty
// value is refused. Fails with "unsupported http method %q".
Result<void> HTTPMethod(std::string_view value);

// Accepts exactly "", "read", "write" and "destructive" (no trimming, lower case only).
// Fails with "unsupported safety level %q".
Result<void> SafetyLevel(std::string_view value);

// Accepts "", "int", "bool", "json", "string" and "strings" after trimming, in any letter case.
// Fails with "unsupported field type %q".
Result<void> FieldType(std::string_view value);

// Accepts "", "none", "paas" and "user" after trimming, in any letter case.
// Fails with "unsupported envelope type %q".
Result<void> EnvelopeType(std::string_view value);

// Accepts "", "raw" and "data" after trimming, in any letter case.
// Fails with "unsupported output format %q".
Result<void> OutputFormat(std::string_view value);

// Accepts "" and "json" after trimming, in any letter case.
// Fails with "unsupported raw body format %q".
Result<void> RawBodyFormat(std::string_view value);

// Whether the path part of a request path (the text before any "?" or "#") holds a dot segment:
// a segment that is "." or ".." once its %-escapes are decoded ("%2e%2E" counts), where "/",
// "%2F" and a backslash all separate segments, as servers differ in which they honour. Such a path
// could climb out of the service's base path. Malformed escapes are read as they stand. Never
// fails.
bool HasDotSegment(std::string_view path);

// Accepts a method's request path (its file's base path joined in front) without dot segments
// (HasDotSegment). Fails with "path %q must not contain \".\" or \"..\" segments".
Result<void> MethodPath(std::string_view path);

}  // namespace qor::validate
