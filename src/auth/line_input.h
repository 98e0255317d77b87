// Reading one answer line from an injected input stream.
#pragma once

#include <istream>
#include <string>

#include "errors/error.h"

namespace qor::auth {

struct Line {
  std::string text;  // the line without its line break (and without a final "\r")
  bool eof = false;  // the input ended before a line break (text holds what was read)
};

// Reads one line from in; a null input is an empty one. End of input is no error: the text
// read so far is returned with eof set. Fails with "read failed" when the stream reports an
// error other than its end.
qor::Result<Line> ReadLine(std::istream* in);

}  // namespace qor::auth
