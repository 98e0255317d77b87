// The default text of a number in display output (table cells, messages).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor::text {

// Returns the shortest decimal text that reads back as d. It is written plainly when the decimal
// exponent lies in [-4, 5] and otherwise in exponent form with a sign and at least two exponent
// digits: 100000 -> "100000", 1000000 -> "1e+06", 1234567 -> "1.234567e+06", 0.00001 -> "1e-05",
// 12.5 -> "12.5". Infinities give "+Inf" and "-Inf", NaN gives "NaN"; a number kept as its
// literal (text::KeepNumberLiteral) gives that literal. Never fails.
std::string FormatNumber(double d);

// The same display form for the number that the JSON number literal text stands for, taken from
// its decimal digits rather than from a double, so it shows exactly the value the text holds:
// "1000000" -> "1e+06", "12.50" -> "12.5", "9007199254740993" -> "9.007199254740993e+15" (the
// nearest double is ...992). The digits are the literal's significant digits without leading
// or trailing zeros; the exponent is that of the first of them. Text that is not a JSON number
// literal as a whole is returned as it is. Never fails.
std::string FormatNumberLiteral(std::string_view text);

// The double nearest to the decimal number text (a JSON number: "-1.25e+3"), rounded
// correctly. Nothing when text is not such a number as a whole or lies beyond the range of a
// double. JSON readers use it to read again the numbers they read inexactly.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace qor::text
