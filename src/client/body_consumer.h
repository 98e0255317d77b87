// A reader of an answer's body that takes it piece by piece as it arrives, so that a large
// answer is never held whole before it is read.
#pragma once

#include <string_view>

namespace qor::client {

class BodyConsumer {
 public:
  virtual ~BodyConsumer() = default;
  // Takes the next piece of the body. Returns false to stop the transfer; the consumer keeps
  // the reason.
  virtual bool Consume(std::string_view piece) = 0;
};

}  // namespace qor::client
