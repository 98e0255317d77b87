// Writing output text to a destination stream.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "text/json.h"

namespace qor::output {

// Writes text to out and flushes it; fails ("write output failed") when the stream reports an
// error afterwards.
Result<void> WriteAll(std::ostream& out, std::string_view text);

// Writes v in style and a newline to out, in pieces as the text is made (text::StreamJSON).
// Fails with the encoder's error (nothing written), or with "write output failed" when out
// reports an error.
Result<void> StreamJSONLine(std::ostream& out, const boost::json::value& v, text::JSONStyle style);

// The same for a JSON text that text::CheckJSONText accepted with shape
// (text::StreamJSONText).
Result<void> StreamJSONLine(std::ostream& out, std::string_view json,
                            const text::JSONTextShape& shape, text::JSONStyle style);

// Text built piece by piece and written to a stream as it grows, so that long output is never
// held whole. It appends as std::string does, so code that builds text can write it to a stream
// unchanged.
class StreamWriter {
 public:
  explicit StreamWriter(std::ostream& out) : out_(out) {}
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  void push_back(char c) {
    buffer_.push_back(c);
    spill();
  }
  void append(std::string_view s);
  // n copies of c.
  void append(std::size_t n, char c);

  // Writes what is left and flushes; fails ("write output failed") when out reported an error
  // at any point.
  Result<void> Finish();

 private:
  static constexpr std::size_t kPieceSize = 64 << 10;
  void spill() {
    if (buffer_.size() >= kPieceSize) writeBuffer();
  }
  void writeBuffer();

  std::ostream& out_;
  std::string buffer_;
};

}  // namespace qor::output
