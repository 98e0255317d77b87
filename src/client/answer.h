// A service answer decoded and encoded again in one pass: compact JSON with object keys in
// ascending byte order at every depth, integers exact, <, > and & escaped. The answer's
// top-level members are kept apart so that an envelope can pick its payload without the
// payload being decoded into a document tree or copied.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

#include "client/body_consumer.h"
#include "client/rope.h"
#include "errors/error.h"

namespace qor::client {

struct EncodedMember {
  std::string key;
  Rope text;  // the member value's encoded text
};

struct EncodedAnswer {
  // Whether the answer is a JSON object; then `members` and `shallow` describe it, otherwise
  // `whole` holds its encoded text.
  bool isObject = false;
  Rope whole;
  // The members in ascending key order; of repeated keys the last one counts.
  std::vector<EncodedMember> members;
  // The members as values: texts, numbers, booleans and null as they are, arrays and objects
  // as empty ones of their kind (enough for an envelope to decide).
  boost::json::object shallow;

  // The encoded text of the member named key, or nullptr.
  Rope* Member(std::string_view key);
  // Appends the whole answer's encoded text to out. Leaves the answer empty.
  void TakeText(std::string& out);
};

// Decodes body as one JSON document (invalid UTF-8 in texts becomes U+FFFD, numbers are read as
// text::ReadNumber reads them, so one that no integer or double holds keeps its literal) and
// encodes it again. Fails as text::ParseJSON does ("unexpected end of JSON input", "invalid
// JSON: <reason>", "document nested too deeply").
Result<EncodedAnswer> EncodeAnswer(std::string_view body);

// The same for a body given piece by piece as it arrives, so that it is never held whole.
class AnswerEncoder : public BodyConsumer {
 public:
  AnswerEncoder();
  ~AnswerEncoder() override;
  AnswerEncoder(const AnswerEncoder&) = delete;
  AnswerEncoder& operator=(const AnswerEncoder&) = delete;

  // Reads the next piece of the body; false once it cannot be one JSON document (Finish then
  // fails and tells why).
  bool Consume(std::string_view piece) override;
  // Whether no byte has been given.
  bool Empty() const;
  // Whether a piece given was refused.
  bool Failed() const;
  // Ends the body and returns the answer; fails as EncodeAnswer does.
  Result<EncodedAnswer> Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qor::client
