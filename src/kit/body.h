// The body of a request from --file and --data, by the one rule every command follows: --file
// (read whole; it must be JSON) wins, else --data (as given, not trimmed), else what the
// command's blank rule says. --data is not checked for being JSON here.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "errors/error.h"

namespace qor::kit {

// What a command does when neither --file nor --data holds more than blanks.
enum class Blank {
  Missing,  // fails with "missing request body, pass --data or --file"
  Empty,    // an empty body: the request goes out without one
  Quick,    // the quick flags build it
  // The quick flags build it when neither flag was given at all; a flag given nothing but
  // blanks fails as Missing does, so that a write never goes out with a body nobody wrote.
  QuickWhenUnset,
};

// The content of the body file at path, which must be a JSON text: every body the program
// sends goes out as JSON. Fails with "read body file: %w" (sys::ReadFile's error: a missing or
// unreadable file, a directory), "read body file: <path> is empty" or "read body file: <path>:
// %w" (the JSON parser's error, "invalid JSON: syntax error" and the like), so that a file that
// cannot serve as the body never turns into an empty or default request.
Result<std::string> ReadBodyFile(const std::string& path);

// The body --file or --data gives, or nothing when blank leaves it to the quick flags (Quick,
// QuickWhenUnset). Fails with ReadBodyFile's errors or "missing request body, pass --data or
// --file".
Result<std::optional<std::string>> GivenBody(const std::string& data, const std::string& file,
                                             Blank blank);

// Builds the body from a command's quick flags.
using QuickBody = std::function<Result<std::string>()>;
// Turns a body given whole into the one sent (sets a record's id in it, checks its shape).
using GivenAdjust = std::function<Result<std::string>(std::string&& given)>;

// The body to send: GivenBody's (through adjust when one is given), else quick's. A rule that
// leaves the body to the quick flags with no quick given fails as Missing does. Fails with
// GivenBody's, adjust's or quick's error, unchanged.
Result<std::string> Body(const std::string& data, const std::string& file, Blank blank,
                         const QuickBody& quick = {}, const GivenAdjust& adjust = {});

}  // namespace qor::kit
