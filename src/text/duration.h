// Durations written and read as text: "1h30m0s", "1.5s", "500ms".
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace qor::text {

// Returns d in hours, minutes and seconds with the fraction of a second trimmed of trailing
// zeros ("1h30m0s", "3m0s", "1.5s"); below one second in ms, µs or ns ("500ms", "1.5µs");
// zero is "0s" and a negative duration starts with "-". Never fails.
std::string FormatDuration(std::chrono::nanoseconds d);

// Reads an optionally signed sequence of decimal numbers, each with an optional fraction and a
// unit ("ns", "us", "µs", "μs", "ms", "s", "m", "h"), such as "90s", "1h30m", "1.5h", "-300ms";
// a lone "0" is zero. Fails with `time: invalid duration "<text>"`, `time: missing unit in
// duration "<text>"` or `time: unknown unit "<unit>" in duration "<text>"` (texts quoted with
// Quote), also when the value does not fit in 64-bit nanoseconds.
Result<std::chrono::nanoseconds> ParseDuration(std::string_view s);

}  // namespace qor::text
