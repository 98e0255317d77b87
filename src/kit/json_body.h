// Request bodies of a module's write commands: a JSON object read from the command line and the
// compact text it is sent as.
#pragma once

#include <boost/json/fwd.hpp>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace qor::kit {

// text parsed as a JSON object (--data, --custom-fields). Fails with the parser's error or "not
// a JSON object"; callers wrap it with their own context.
Result<boost::json::object> ParseObject(std::string_view text);

// The compact JSON of v with the keys of every object in ascending order, as request bodies are
// sent. Fails with "marshal request body: %w".
Result<std::string> EncodeBody(const boost::json::value& v);

// The body --data or --file gives whole when either is not empty (cmdutil::ParseBodyFlags: the
// file wins), else nothing: the command builds it from its quick flags. Fails as ParseBodyFlags
// does.
Result<std::optional<std::string>> GivenBody(const std::string& data, const std::string& file);

// GivenBody when --data or --file was given, else the body build makes from the quick flags.
// Fails with either's error.
Result<std::string> BodyOr(const std::string& data, const std::string& file,
                           const std::function<Result<std::string>()>& build);

// A stored record's value under key, sent back in a fetch-then-merge update whose endpoint
// replaces every field it is sent: a text, an object or a list as stored; a number or a
// boolean as its exact text (an id kept as a number must not go back empty, which would wipe
// it); "" when absent or null. Never fails.
boost::json::value StoredText(const boost::json::object& record, std::string_view key);

// Sets key to value when value is not empty (a quick flag's text member).
void SetText(boost::json::object& body, std::string_view key, const std::string& value);

// The value of a flag that takes a JSON object (--attr). Fails with "invalid --<flag> JSON: %w".
Result<boost::json::object> FlagObject(std::string_view text, std::string_view flag);

}  // namespace qor::kit
