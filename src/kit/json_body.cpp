/*
 * Turns flag text into JSON objects and JSON objects into request text. BodyOr is the entry for
 * commands that accept either a whole body or quick flags, and relies on GivenBody to tell the two
 * apart. SetText and StoredText supply single members.
 */
#include "kit/json_body.h"

#include <boost/json.hpp>

#include "cmdutil/body.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "text/json.h"

namespace qor::kit {

Result<boost::json::object> ParseObject(std::string_view text) {
  auto v = text::ParseJSON(text);
  if (!v) return std::unexpected(v.error());
  if (!v->is_object()) return Fail("not a JSON object");
  return std::move(v->get_object());
}

Result<std::string> EncodeBody(const boost::json::value& v) {
  // Sorting makes the text independent of the order in which members were set.
  auto encoded = text::EncodeCompact(text::SortedKeys(v));
  if (!encoded) return FailWrap(encoded.error(), "marshal request body");
  return encoded;
}

Result<std::optional<std::string>> GivenBody(const std::string& data, const std::string& file) {
  if (data.empty() && file.empty()) return std::nullopt;
  auto body = cmdutil::ParseBodyFlags(data, file, nullptr);
  if (!body) return std::unexpected(body.error());
  return std::move(*body);
}

Result<std::string> BodyOr(const std::string& data, const std::string& file,
                           const std::function<Result<std::string>()>& build) {
  auto given = GivenBody(data, file);
  // A body that was given but cannot be read ends here, so build never stands in for it.
  if (!given) return std::unexpected(given.error());
  if (*given) return std::move(**given);
  return build();
}

boost::json::value StoredText(const boost::json::object& record, std::string_view key) {
  const boost::json::value& v = dataformat::common::ValueAt(record, key);
  switch (v.kind()) {
    case boost::json::kind::string:
    case boost::json::kind::object:
    case boost::json::kind::array:
      return v;
    case boost::json::kind::null:
      return boost::json::string();
    // Numbers and booleans land here: a stored 42 becomes the text "42".
    default:
      return boost::json::string(dataformat::common::String(v));
  }
}

void SetText(boost::json::object& body, std::string_view key, const std::string& value) {
  // An empty value leaves a member already in body untouched; it does not clear it.
  if (!value.empty()) body[key] = value;
}

Result<boost::json::object> FlagObject(std::string_view text, std::string_view flag) {
  auto obj = ParseObject(text);
  if (!obj) return FailWrap(obj.error(), "invalid --" + std::string(flag) + " JSON");
  return obj;
}

}  // namespace qor::kit
