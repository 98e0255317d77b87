// The bytes a service client hands back: the unwrapped payload as compact JSON.
#pragma once

#include <string>

#include <boost/json/value.hpp>

#include "client/envelope.h"
#include "errors/error.h"

namespace qor::client {

// Unwraps a decoded answer and encodes the payload: an answer that is no object, or any
// answer when unwrap is empty, is encoded whole. The text is compact JSON with object keys in
// ascending byte order at every depth, <, > and & escaped as \u003c, \u003e, \u0026, integers
// exact; a null payload gives "null". Fails with the unwrapper's error (an APIError) or the
// encoder's.
Result<std::string> PayloadBytes(boost::json::value decoded, const EnvelopeUnwrapper& unwrap);

// Puts the keys of every object in value, at every depth, in ascending byte order, moving
// the values rather than copying them. Never fails.
void SortKeysInPlace(boost::json::value& value);

}  // namespace qor::client
