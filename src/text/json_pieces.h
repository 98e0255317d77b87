// Feeding a Boost.JSON parser a document piece by piece as it arrives (an answer read off the
// connection), with the program's reading rules and failure messages. Included only by the
// readers that drive such a parser: it brings in the parser's implementation.
#pragma once

#include <boost/json/basic_parser_impl.hpp>
#include <string_view>
#include <utility>

#include "errors/error.h"
#include "text/json.h"
#include "text/json_surrogates.h"

namespace qor::text {

// The reading rules of ParseJSON: nesting up to kMaxJSONDepth, invalid UTF-8 accepted.
inline boost::json::parse_options JSONReadOptions() {
  boost::json::parse_options opts;
  opts.max_depth = kMaxJSONDepth;
  opts.allow_invalid_utf8 = true;
  return opts;
}

// A parser with handler Handler (built from args) and what its pieces so far tell.
template <class Handler>
class JSONPieces {
 public:
  template <class... Args>
  explicit JSONPieces(Args&&... args) : parser_(JSONReadOptions(), std::forward<Args>(args)...) {}

  // Reads the next piece; false once the text cannot be one JSON document.
  bool Consume(std::string_view piece) {
    if (ec_) return false;
    if (piece.empty()) return true;
    empty_ = false;
    if (blank_ && !IsJSONBlank(piece)) blank_ = false;
    return write(mender_.Mend(piece));
  }
  // Whether no byte has been given.
  bool Empty() const { return empty_; }
  // Whether a piece given was refused.
  bool Failed() const { return static_cast<bool>(ec_); }
  // Ends the text; fails as ParseJSON does. The handler then holds what was read.
  Result<void> Finish() {
    if (!ec_) write(mender_.Finish());
    if (!ec_) parser_.write_some(false, nullptr, 0, ec_);
    if (ec_) return std::unexpected(JSONParseError(ec_, blank_));
    return {};
  }
  Handler& handler() { return parser_.handler(); }

 private:
  bool write(std::string_view text) {
    if (text.empty()) return true;
    std::size_t n = parser_.write_some(true, text.data(), text.size(), ec_);
    if (!ec_ && n < text.size()) ec_ = boost::json::error::extra_data;
    return !ec_;
  }

  boost::json::basic_parser<Handler> parser_;
  LoneSurrogateMender mender_;  // an unpaired surrogate escape reads as U+FFFD
  boost::system::error_code ec_;
  bool empty_ = true;
  bool blank_ = true;  // nothing but white space so far
};

}  // namespace qor::text
