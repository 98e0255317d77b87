#include "kit/json_body.h"

#include <boost/json.hpp>

#include "text/json.h"

namespace qor::kit {

Result<boost::json::object> ParseObject(std::string_view text) {
  auto v = text::ParseJSON(text);
  if (!v) return std::unexpected(v.error());
  if (!v->is_object()) return Fail("not a JSON object");
  return std::move(v->get_object());
}

Result<std::string> EncodeBody(const boost::json::value& v) {
  auto encoded = text::EncodeCompact(text::SortedKeys(v));
  if (!encoded) return FailWrap(encoded.error(), "marshal request body");
  return encoded;
}

}  // namespace qor::kit
