// JSON reading and writing with the program's own output rules.
//
// Values are Boost.JSON values: objects keep their insertion order, integers stay exact
// (int64/uint64), so IDs above 2^53 pass through a decode and re-encode unchanged. Numbers that
// neither an integer nor a double can hold are kept as their literal text (text/json_number.h).
#pragma once

#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "text/json_item_sink.h"

namespace qor::text {

// Deepest nesting accepted by ParseJSON and written by the writer.
inline constexpr std::size_t kMaxJSONDepth = 4096;

struct JSONStyle {
  // Blanks per level; 0 writes compact JSON (no blanks, no line breaks).
  int indent = 2;
  // Write <, > and & as \u003c, \u003e and \u0026.
  bool escapeHTML = false;
  // Write a double with an integral value with a fraction (3.0, 1000000.0), so that the text
  // reads back as a double, not as an integer: the form in which a document is handed to the
  // readers of text (JSONView).
  bool keepDoubles = false;
};

// Receives written text piece by piece (pieces of about 64 KB); returns false when the
// destination failed, which stops the writer.
using TextSink = std::function<bool(std::string_view)>;

// Parses one JSON document (surrounding white space allowed). Integers that fit int64 or
// uint64 stay integers; other numbers become the nearest double, except integers beyond 64 bits
// and numbers beyond the range of a double, which keep their literal text (ReadNumber). Invalid
// UTF-8 inside strings is accepted. Fails with "unexpected end of JSON input", "invalid JSON:
// <reason>" or "document nested too deeply".
Result<boost::json::value> ParseJSON(std::string_view text);
// The same, with the document's memory from storage (a monotonic arena for a large answer that
// is read and then dropped whole).
Result<boost::json::value> ParseJSON(std::string_view text, boost::json::storage_ptr storage);

// Parses text as ParseJSON does, but keeps every number whose text the writer would not give
// back (8.0, 2e2, -0, 0.1, 4444444444444444444.4444444: anything but an integer in its plain
// form) as its literal text (KeepNumberLiteral), so that a document read and written again
// keeps each number exactly as it was written: the reading of the program's own files, whose
// unknown keys are written back as they were found. Fails as ParseJSON does.
Result<boost::json::value> ParseJSONExact(std::string_view text);

// Whether a and b are the same JSON value: objects with the same keys (in any order) holding
// equal values, arrays with equal items in order, equal texts, booleans and numbers, where a kept
// literal (NumberLiteral) equals only a kept literal of the same text (as a NaN, it would equal
// nothing, itself included, under ==). Never fails.
bool JSONEqual(const boost::json::value& a, const boost::json::value& b);
bool JSONEqual(const boost::json::object& a, const boost::json::object& b);

// Parses text as ParseJSON does, but hands the outermost objects of arrays to take instead of
// keeping them: each run of them in an array stands in the document as one placeholder (see
// text/json_placeholders.h). A large list is then read one record at a time, without the whole
// document in memory. Fails as ParseJSON does; take must not fail.
Result<boost::json::value> ParseJSONItems(std::string_view text, boost::json::storage_ptr storage,
                                          const JSONItemSink& take);

// ParseJSONItems for a text given piece by piece as it arrives (an answer read off the
// connection), so that it is never held whole. Invalid UTF-8 in texts and keys is replaced by
// U+FFFD, byte by byte, as the JSON writer writes it.
class JSONItemReader {
 public:
  // take must outlive the reader.
  explicit JSONItemReader(const JSONItemSink& take);
  ~JSONItemReader();
  JSONItemReader(const JSONItemReader&) = delete;
  JSONItemReader& operator=(const JSONItemReader&) = delete;

  // Reads the next piece; false once the text cannot be one JSON document (Finish then tells
  // why).
  bool Consume(std::string_view piece);
  // Whether no byte has been given.
  bool Empty() const;
  // Whether a piece given was refused.
  bool Failed() const;
  // Ends the text and returns the document with its placeholders; fails as ParseJSON does.
  Result<boost::json::value> Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Whether ParseJSON accepts text, failing with the same message when it does not; no document
// is built.
Result<void> ValidateJSON(std::string_view text);

// What CheckJSONText learns of a text that ParseJSON accepts.
struct JSONTextShape {
  // Every object's keys are in strictly ascending byte order, so no key is repeated: the form
  // the service client gives payloads in.
  bool keysAscending = false;
};
// Validates text as ValidateJSON does and tells its shape.
Result<JSONTextShape> CheckJSONText(std::string_view text);

// The failure ParseJSON reports for the parser's error ec, on a text that holds nothing but
// white space when blank.
Error JSONParseError(const boost::system::error_code& ec, bool blank);

// Whether text holds nothing but JSON white space.
bool IsJSONBlank(std::string_view text);

// Writes value. Objects keep their order; strings escape ", \, control characters (C0 and C1,
// U+0080..U+009F), U+2028 and U+2029 (and <>& with escapeHTML); invalid UTF-8 is written as
// U+FFFD. Doubles use the shortest text that reads back the same, with an exponent only below
// 1e-6 or from 1e21 up; a kept literal is written as it is. Fails on NaN or infinity ("json:
// unsupported value: NaN") and on nesting deeper than kMaxJSONDepth; nothing is appended to out
// then.
Result<void> AppendJSON(std::string& out, const boost::json::value& value, JSONStyle style = {});
Result<std::string> EncodeJSON(const boost::json::value& value, JSONStyle style = {});

// Writes value as AppendJSON does, to sink in pieces instead of one string. The value is checked
// whole first, so on AppendJSON's failures nothing reaches sink. Fails with "write stopped" when
// sink returns false.
Result<void> StreamJSON(const boost::json::value& value, JSONStyle style, const TextSink& sink);

// Writes the JSON document text, which CheckJSONText accepted with shape, as
// StreamJSON(ParseJSON(text)) does; the document is not built when every object's keys ascend.
// Fails with "write stopped" when sink returns false.
Result<void> StreamJSONText(std::string_view text, const JSONTextShape& shape, JSONStyle style,
                            const TextSink& sink);

// Compact JSON with HTML escaping, the form used for request bodies and one-line records.
Result<std::string> EncodeCompact(const boost::json::value& value);

// The JSON text of a string (quoted and escaped).
std::string QuoteJSONString(std::string_view s, bool escapeHTML = false);
// The same, appended to out.
void AppendQuotedJSONString(std::string& out, std::string_view s, bool escapeHTML = false);

// Appends the JSON text of the number v (an int64, uint64 or double value, a kept literal among
// them). Fails as AppendJSON does on NaN and infinity, appending nothing.
Result<void> AppendJSONNumber(std::string& out, const boost::json::value& v);

// Returns a copy of value whose objects, at every depth, have their keys in ascending byte
// order (the order in which string-keyed maps are written).
boost::json::value SortedKeys(const boost::json::value& value);

}  // namespace qor::text
