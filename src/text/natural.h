// The natural key order: runs of digits compare by their numeric value.
#pragma once

#include <string_view>

namespace qor::text {

// Reports whether a sorts before b. Both strings are read as a sequence of digit runs and single
// bytes: two digit runs compare by numeric value ("a2" < "a10", no overflow for long runs), a
// digit run against a byte compares its first digit, and bytes compare as unsigned values.
// Strings that are equal in this order ("a01", "a1") fall back to plain byte order, so the order
// is strict and total. Never fails.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace qor::text
