// Numbers read from JSON text: integers exact, other numbers as the nearest double, and the few
// that neither holds (integers beyond 64 bits, magnitudes beyond the range of a double) kept as
// their literal text, so that they are written out again unchanged.
#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string_view>

namespace qor::text {

// The value of the JSON number literal text (as the grammar allows it; nothing else is checked):
// an integer literal that fits int64 or uint64 as that integer; an integer literal that fits
// neither, or a number whose magnitude a double cannot hold (it would overflow to infinity or
// underflow to zero), as a kept literal (see NumberLiteral); any other number as the double
// nearest to it, correctly rounded. Never fails.
boost::json::value ReadNumber(std::string_view text);

// A value that stands for the number literal text and is written as that text: a double that is
// NaN, with a mark that tells it apart from every NaN arithmetic or code produces, so a value that
// holds it is copied and moved as any double is. The text must be a JSON number literal. Never
// fails; the literal stays for the life of the process.
boost::json::value KeepNumberLiteral(std::string_view text);

// The literal a double made by KeepNumberLiteral stands for, or nothing for every other double.
std::optional<std::string_view> NumberLiteral(double d);

}  // namespace qor::text
