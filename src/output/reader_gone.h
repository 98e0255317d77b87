// Telling a reader that went away from a failed write.
#pragma once

namespace qor::output {

// Whether the descriptor fd (a write to it has just failed) is a pipe or socket whose reading
// end is closed, as when the output goes to `head` or `Select-Object -First 1`. False for any
// other descriptor or failure, and for a negative fd.
bool ReaderGone(int fd);

}  // namespace qor::output
