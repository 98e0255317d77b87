#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor::dataformat::common {

// d rounded to two decimals ("12.50", "-0.10"), as prices and amounts are shown.
std::string TwoDecimals(double d);

// The number written as text (a JSON number: "-12.345", "18446744073709551617", "1.5e3")
// rounded to two decimals exactly, the halves away from zero ("-12.35", "18446744073709551617.00",
// "1500.00"): no digit is lost to a double. Nothing for text that is no such number, or one with
// more than 64 digits before the point (its literal says more than its digits would).
std::optional<std::string> TwoDecimalsOfText(std::string_view number);

}  // namespace qor::dataformat::common
