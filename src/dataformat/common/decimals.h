#pragma once

#include <string>

namespace qor::dataformat::common {

// d rounded to two decimals ("12.50", "-0.10"), as prices and amounts are shown.
std::string TwoDecimals(double d);

}  // namespace qor::dataformat::common
