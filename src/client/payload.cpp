#include "client/payload.h"

namespace qor::client {

Result<std::string> PayloadBytes(EncodedAnswer answer, const EnvelopeUnwrapper& unwrap,
                                 std::string buffer) {
  buffer.clear();
  Unwrapped where = Unwrapped::Whole();
  if (answer.isObject && unwrap) {
    auto r = unwrap(answer.shallow);
    if (!r) return std::unexpected(r.error());
    where = std::move(*r);
  }
  switch (where.kind) {
    case Unwrapped::Kind::Whole:
      answer.TakeText(buffer);
      return buffer;
    case Unwrapped::Kind::Null:
      return std::string("null");
    case Unwrapped::Kind::Member:
      break;
  }
  Rope* text = answer.Member(where.member);
  if (text == nullptr) return std::string("null");
  text->MoveInto(buffer);
  return buffer;
}

}  // namespace qor::client
