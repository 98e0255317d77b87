// The --jq filter: a command's JSON output run through a jq program, each result on a line of
// its own (a string as its text, anything else as compact JSON).
#pragma once

#include <ostream>
#include <string_view>

#include "errors/error.h"

namespace qor::output {

// Writes the results of the jq program expr over the JSON text json (one value, or several in a
// row, each run through the program in turn) to out. A string result is written as its text, any
// other as compact JSON, each followed by a newline; empty or blank json writes nothing. A plain
// path (ParsePlainPath) over a single value is followed in the text itself, so numbers come out
// exactly as they stand; any other program runs in libjq (LoadLibJQ), which reads numbers as
// doubles. Fails with LoadLibJQ's error, "--jq: <libjq's message>" for a program that does not
// compile or fails while it runs (the results before the failure are written), "--jq: the output
// is not JSON: <reason>", or "write output failed" (payload WriteFailed) when out reports an
// error, which ends the program at once. The messages of `debug` go to err (nullptr: dropped);
// `input` and `inputs` read the values of json that follow the current one.
Result<void> FilterJQ(std::ostream& out, std::string_view json, std::string_view expr,
                      std::ostream* err = nullptr);

}  // namespace qor::output
