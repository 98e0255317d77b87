#include "config/json_fields.h"

#include "config/strutil.h"
#include "text/quote.h"

namespace qor::config {

namespace {

std::string_view kindName(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::null:
      return "null";
    case boost::json::kind::bool_:
      return "bool";
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
      return "number";
    case boost::json::kind::string:
      return "string";
    case boost::json::kind::array:
      return "array";
    case boost::json::kind::object:
      return "object";
  }
  return "value";
}

}  // namespace

Error typeError(std::string_view path, const boost::json::value& got, std::string_view want) {
  if (path.empty()) return Error(fmt::format("cannot use {} as {}", kindName(got), want));
  return Error(fmt::format("cannot use {} as {} for {}", kindName(got), want, text::Quote(path)));
}

Result<void> readStringField(const boost::json::object& obj, std::string_view key,
                             std::string_view parent, std::string& out) {
  const boost::json::value* v = obj.if_contains(key);
  if (v == nullptr || v->is_null()) return {};
  if (!v->is_string()) {
    std::string path = parent.empty() ? std::string(key) : fmt::format("{}.{}", parent, key);
    return Fail(typeError(path, *v, "a string"));
  }
  out = std::string(v->as_string());
  return {};
}

}  // namespace qor::config
