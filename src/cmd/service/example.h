// Request examples for a catalogued method, as `service example` prints them.
#pragma once

#include <boost/json.hpp>
#include <map>
#include <string>

#include "errors/error.h"
#include "registry/registered_method.h"
#include "spec/spec.h"

namespace qor::cmd::service {

// {"service", "resource", "method", "http_method", "path", "safety"}, then "query" with the
// query fields' examples when there are any, "body" with the body fields' examples when there
// are any, and "body" with buildRawBodyExample when a raw body is declared. Fails with
// buildRawBodyExample's error.
Result<boost::json::object> buildMethodExample(const registry::RegisteredMethod& method);

// One member per field key (in key order) holding fieldExampleValue. Never fails.
boost::json::object buildFieldExamples(const std::map<std::string, spec::FieldSpec>& fields);

// The example value of a field by its type: a usable default ("int" and "bool" parsed, "json"
// parsed, "strings" split at commas with parts trimmed and empty ones dropped, other types the
// text), else 0, false, {"example": "replace-me"}, ["replace-me"], or the text
// "replace-with-<flag name derived from key>". Never fails.
boost::json::value fieldExampleValue(const std::string& key, const spec::FieldSpec& field);

// The raw body's example parsed as JSON when it is not blank ("parse raw body example: %w" when
// it does not parse); else {"_description", "replace_me": true, "_required": true (only when
// required), "_format" (only when not blank)}.
Result<boost::json::value> buildRawBodyExample(const spec::RawBodySpec& raw);

}  // namespace qor::cmd::service
