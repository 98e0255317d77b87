// Writing output text to a destination stream, and telling whether it arrived.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "text/json.h"

namespace qor::output {

// The payload of the "write output failed" error, so the run can tell a lost output from the
// command's own failures.
struct WriteFailed {};

// Writes text to out and flushes it; fails ("write output failed", payload WriteFailed) when the
// stream reports an error afterwards.
Result<void> WriteAll(std::ostream& out, std::string_view text);

// What became of everything written to an output stream.
enum class Delivery {
  Delivered,   // all of it was written
  ReaderGone,  // the pipe or socket behind it has no reader any more (it stopped reading)
  Failed,      // any other write error (a full disk, /dev/full, a closed descriptor)
};

// Flushes out and tells whether everything written to it was delivered. fd is the descriptor
// behind out, or -1 when there is none (a failure is then Failed). Never fails itself.
Delivery FinishOutput(std::ostream& out, int fd);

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
  // Whether out has reported an error (nothing more written reaches it).
  bool Failed() const { return !out_; }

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
