/*
 * Builds the JSON tree of a spec file from the top down: the File overload calls the one for
 * methods, which calls those for input and output, and so on to the single fields. The storage
 * pointer is handed through all levels, so the whole tree lives in one memory resource and
 * finished parts can be moved into their parents without a deep copy.
 */
#include "spec/spec_json.h"

namespace qor::spec {
namespace {

void putText(boost::json::object& o, std::string_view key, const std::string& value) {
  if (!value.empty()) o[key] = value;
}

// Members follow the map's byte order of keys, since a Boost.JSON object keeps insertion order.
boost::json::object fieldsToJSON(const std::map<std::string, FieldSpec>& fields,
                                 const boost::json::storage_ptr& sp) {
  boost::json::object o(sp);
  o.reserve(fields.size());
  for (const auto& [key, field] : fields)
    o[key] = ToJSON(field, sp);
  return o;
}

}  // namespace

boost::json::object ToJSON(const FieldSpec& field, boost::json::storage_ptr sp) {
  boost::json::object o(sp);
  putText(o, "flag", field.Flag);
  putText(o, "type", field.Type);
  if (field.Required) o["required"] = true;
  putText(o, "description", field.Description);
  putText(o, "default", field.Default);
  return o;
}

boost::json::object ToJSON(const RawBodySpec& raw, boost::json::storage_ptr sp) {
  boost::json::object o(sp);
  putText(o, "flag", raw.Flag);
  putText(o, "file_flag", raw.FileFlag);
  if (raw.Required) o["required"] = true;
  putText(o, "description", raw.Description);
  putText(o, "format", raw.Format);
  putText(o, "example", raw.Example);
  return o;
}

boost::json::object ToJSON(const InputSpec& input, boost::json::storage_ptr sp) {
  boost::json::object o(sp);
  if (!input.Query.empty()) o["query"] = fieldsToJSON(input.Query, sp);
  if (!input.Body.empty()) o["body"] = fieldsToJSON(input.Body, sp);
  // Written even when nothing is declared, in which case it is an empty object.
  o["raw_body"] = ToJSON(input.RawBody, sp);
  return o;
}

boost::json::object ToJSON(const OutputSpec& output, boost::json::storage_ptr sp) {
  boost::json::object o(sp);
  putText(o, "envelope", output.Envelope);
  putText(o, "format", output.Format);
  return o;
}

boost::json::object ToJSON(const MethodSpec& method, boost::json::storage_ptr sp) {
  boost::json::object o(sp);
  // These texts bypass putText, so an empty one appears as "" and the key is present in each
  // method.
  o["http_method"] = method.HTTPMethod;
  o["path"] = method.Path;
  o["summary"] = method.Summary;
  o["safety"] = method.Safety;
  o["input"] = ToJSON(method.Input, sp);
  o["output"] = ToJSON(method.Output, sp);
  return o;
}

boost::json::object ToJSON(const File& file, boost::json::storage_ptr sp) {
  boost::json::object o(sp);
  o["service"] = file.Service;
  o["resource"] = file.Resource;
  o["base_path"] = file.BasePath;
  // Created with sp so that the move below hands over its storage; with a different resource the
  // move would copy.
  boost::json::object methods(sp);
  for (const auto& [name, method] : file.Methods)
    methods[name] = ToJSON(method, sp);
  o["methods"] = std::move(methods);
  return o;
}

}  // namespace qor::spec
