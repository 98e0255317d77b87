// The bytes a service client hands back: the answer's payload as compact JSON.
#pragma once

#include <string>

#include "client/answer.h"
#include "client/envelope.h"
#include "errors/error.h"

namespace qor::client {

// The payload of an encoded answer: an answer that is no object, or any answer when unwrap is
// empty, is returned whole; otherwise the envelope picks the payload. The text is compact JSON
// with object keys in ascending byte order at every depth, integers exact, <, > and & escaped
// as \u003c, \u003e, \u0026; a null payload gives "null". The text is written into buffer's
// memory (its content is discarded): passing the answer's own text, no longer needed, saves
// allocating and touching as much memory again. Fails with the unwrapper's error (an
// APIError).
Result<std::string> PayloadBytes(EncodedAnswer answer, const EnvelopeUnwrapper& unwrap,
                                 std::string buffer = {});

}  // namespace qor::client
