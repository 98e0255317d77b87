// Writing finished output text to a destination stream.
#pragma once

#include <ostream>
#include <string_view>

#include "errors/error.h"

namespace qor::output {

// Writes text to out and flushes it; fails ("write output failed") when the stream reports an
// error afterwards.
Result<void> WriteAll(std::ostream& out, std::string_view text);

}  // namespace qor::output
