// Writing finished output text to a destination stream, and telling whether it arrived.
#pragma once

#include <ostream>
#include <string_view>

#include "errors/error.h"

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

}  // namespace qor::output
