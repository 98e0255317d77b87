// The output writer: prints a value in one of the output formats.
#pragma once

#include <boost/json.hpp>
#include <ostream>
#include <string_view>

#include "errors/error.h"
#include "output/csv.h"
#include "sys/iostreams.h"
#include "text/json.h"

namespace qor::output {

// Writes v to out in the named format: "yaml" (EncodeYAML), "table" (EncodeTable), "csv"
// (WriteCSVFormat, failing as it does for a value that is no list of objects), "raw"
// (compact JSON with <, > and & escaped, then a newline) and anything else indented JSON (two
// blanks, <, > and & as they are, then a newline). Object keys keep the order of v. The text goes
// out in pieces as it is made. Fails with the encoder's error (NaN, infinity, nesting too deep),
// writing nothing, or with "write output failed" when out reports an error. csv is the style of
// CSV text.
Result<void> Write(std::ostream& out, std::string_view format, const boost::json::value& v,
                   const CSVStyle& csv = {});

// Writes the JSON text json, which text::CheckJSONText accepted with shape, as Write writes
// ParseJSON(json), without building the document: a large service payload is written with no
// more memory than its text. Fails with "write output failed" when out reports an error.
Result<void> WriteJSONText(std::ostream& out, std::string_view format, std::string_view json,
                           const text::JSONTextShape& shape, const CSVStyle& csv = {});

// Writes v to io.out in the run's format (io.outputFormat) and CSV style (CSVStyleOf); fails
// like Write.
Result<void> JSON(sys::IOStreams& io, const boost::json::value& v);

// An array or object becomes a value by moving it in: pass it as an rvalue. A const one would
// be copied whole into a temporary value, so that form is refused at compile time.
inline Result<void> JSON(sys::IOStreams& io, boost::json::array&& a) {
  return JSON(io, boost::json::value(std::move(a)));
}
inline Result<void> JSON(sys::IOStreams& io, boost::json::object&& o) {
  return JSON(io, boost::json::value(std::move(o)));
}
Result<void> JSON(sys::IOStreams& io, const boost::json::array& a) = delete;
Result<void> JSON(sys::IOStreams& io, const boost::json::object& o) = delete;

}  // namespace qor::output
