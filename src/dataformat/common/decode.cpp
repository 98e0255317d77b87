/*
 * Turns raw JSON text, or a value already in memory, into a freshly decoded value; empty text
 * becomes null without reaching the parser.
 */
#include "dataformat/common/decode.h"

#include "text/json.h"

namespace qor::dataformat::common {

qor::Result<boost::json::value> DecodeGeneric(std::string_view raw) {
  if (raw.empty()) return boost::json::value();
  return text::ParseJSON(raw);
}

qor::Result<boost::json::value> DecodeGeneric(std::string_view raw,
                                              boost::json::storage_ptr storage) {
  if (raw.empty()) return boost::json::value(std::move(storage));
  return text::ParseJSON(raw, std::move(storage));
}

qor::Result<boost::json::value> DecodeGeneric(const char* raw) {
  // A std::string_view must not be built from a null pointer, so null is read as empty text and
  // gives a null value.
  return DecodeGeneric(std::string_view(raw == nullptr ? "" : raw));
}

qor::Result<boost::json::value> DecodeGeneric(const boost::json::value& v) {
  auto json = text::EncodeJSON(v, {.indent = 0, .keepDoubles = true});
  if (!json) return std::unexpected(json.error());
  return text::ParseJSON(*json);
}

}  // namespace qor::dataformat::common
