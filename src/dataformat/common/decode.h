// Bringing a value into the generic decoded shape the formatters read.
#pragma once

#include <boost/json.hpp>
#include <string_view>

#include "errors/error.h"

namespace qor::dataformat::common {

// The JSON text raw (a service payload as it came) decoded: null when raw is empty; otherwise
// text::ParseJSON of it (integers exact, other numbers doubles). Fails with the parser's error
// ("invalid JSON: ...", "unexpected end of JSON input") unchanged.
qor::Result<boost::json::value> DecodeGeneric(std::string_view raw);
qor::Result<boost::json::value> DecodeGeneric(const char* raw);
// The same, with the value's memory from storage.
qor::Result<boost::json::value> DecodeGeneric(std::string_view raw,
                                              boost::json::storage_ptr storage);

// v encoded as JSON and decoded again: the same value with invalid UTF-8 in its strings read as
// U+FFFD, as printing it would show. Fails with the encoder's error unchanged (NaN or infinity,
// nesting deeper than text::kMaxJSONDepth).
qor::Result<boost::json::value> DecodeGeneric(const boost::json::value& v);

}  // namespace qor::dataformat::common
