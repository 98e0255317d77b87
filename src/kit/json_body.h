// Request bodies of a module's write commands: a JSON object read from the command line and the
// compact text it is sent as.
#pragma once

#include <boost/json/fwd.hpp>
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

}  // namespace qor::kit
