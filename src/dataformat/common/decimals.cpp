#include "dataformat/common/decimals.h"

#include <fmt/compile.h>
#include <fmt/format.h>

namespace qor::dataformat::common {

std::string TwoDecimals(double d) {
  // Compiled once: a long list formats thousands of prices.
  return fmt::format(FMT_COMPILE("{:.2f}"), d);
}

}  // namespace qor::dataformat::common
