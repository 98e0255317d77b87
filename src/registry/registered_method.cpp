/*
 * Builds a method's JSON object; members are inserted in print order, which boost::json::object
 * keeps.
 */
#include "registry/registered_method.h"

#include "spec/spec_json.h"

namespace qor::registry {

boost::json::object ToJSON(const RegisteredMethod& method, boost::json::storage_ptr sp) {
  boost::json::object o(10, sp);
  o["service"] = method.Service;
  o["resource"] = method.Resource;
  o["name"] = method.Name;
  o["http_method"] = method.HTTPMethod;
  o["path"] = method.Path;
  o["summary"] = method.Summary;
  o["safety"] = method.Safety;
  o["source_path"] = method.SourcePath;
  // Nested values get the same sp, since Boost.JSON copies on a move between different storages.
  o["input"] = spec::ToJSON(method.Input, sp);
  o["output"] = spec::ToJSON(method.Output, sp);
  return o;
}

}  // namespace qor::registry
