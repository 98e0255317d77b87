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

}  // namespace qor::validate
