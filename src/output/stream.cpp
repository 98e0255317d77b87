/*
 * Turns writes to a std::ostream into results by checking the stream's state after a flush, since
 * a buffered write can fail late. JSON lines go from the encoder through a sink straight to the
 * stream, while StreamWriter gathers small appends and hands them on in larger pieces. A caller of
 * StreamWriter must end with Finish, as nothing else writes the rest of the buffer.
 */
#include "output/stream.h"

#include <algorithm>

#include "output/reader_gone.h"

namespace qor::output {

Result<void> WriteAll(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) return Fail(Error::WithPayload("write output failed", WriteFailed{}));
  return {};
}

Delivery FinishOutput(std::ostream& out, int fd) {
  out.flush();
  if (out) return Delivery::Delivered;
  return ReaderGone(fd) ? Delivery::ReaderGone : Delivery::Failed;
}

namespace {

// The sink holds out by reference, so out must outlive it; a false return tells the encoder that
// the stream has failed.
text::TextSink sinkTo(std::ostream& out) {
  return [&out](std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return static_cast<bool>(out);
  };
}

// The end of a JSON line: a stream that failed on the way stopped the writer.
Result<void> endLine(std::ostream& out, const Result<void>& written) {
  // An encoder error counts only while out is good. On a failed stream WriteAll reports the
  // WriteFailed payload instead.
  if (!written && out) return written;
  return WriteAll(out, "\n");
}

}  // namespace

Result<void> StreamJSONLine(std::ostream& out, const boost::json::value& v, text::JSONStyle style) {
  return endLine(out, text::StreamJSON(v, style, sinkTo(out)));
}

Result<void> StreamJSONLine(std::ostream& out, std::string_view json,
                            const text::JSONTextShape& shape, text::JSONStyle style) {
  return endLine(out, text::StreamJSONText(json, shape, style, sinkTo(out)));
}

void StreamWriter::append(std::string_view s) {
  if (buffer_.size() + s.size() < kPieceSize) {
    buffer_.append(s);
    return;
  }
  // A long text goes out as it is, behind what was collected before it.
  writeBuffer();
  if (s.size() >= kPieceSize) {
    out_.write(s.data(), static_cast<std::streamsize>(s.size()));
  } else {
    buffer_.append(s);
  }
}

void StreamWriter::append(std::size_t n, char c) {
  while (n > 0) {
    // With 65530 bytes buffered and n = 10, room is 6: six copies fill the piece, spill empties
    // it, and the next round adds four.
    std::size_t room = kPieceSize - std::min(buffer_.size(), kPieceSize);
    std::size_t k = std::min(n, std::max<std::size_t>(room, 1));
    buffer_.append(k, c);
    n -= k;
    spill();
  }
}

void StreamWriter::writeBuffer() {
  if (buffer_.empty()) return;
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

Result<void> StreamWriter::Finish() {
  writeBuffer();
  out_.flush();
  if (!out_) return Fail(Error::WithPayload("write output failed", WriteFailed{}));
  return {};
}

}  // namespace qor::output
