// One method of the validated, flat method list.
#pragma once

#include <string>

#include <boost/json.hpp>

#include "spec/spec.h"

namespace qor::registry {

struct RegisteredMethod {
  std::string Service;     // the file's service
  std::string Resource;    // the file's resource
  std::string Name;        // the method's key in the file
  std::string HTTPMethod;  // as written (trimmed, letter case kept)
  std::string Path;        // the file's base path joined with the method's path
  std::string Summary;
  std::string Safety;
  std::string SourcePath;  // Path of the file that declared it
  spec::InputSpec Input;
  spec::OutputSpec Output;
};

// The JSON form printed by the catalogue and example commands: "service", "resource", "name",
// "http_method", "path", "summary", "safety", "source_path", "input", "output", in this order
// and always present ("input" and "output" as spec::ToJSON writes them). Never fails.
boost::json::object ToJSON(const RegisteredMethod& method, boost::json::storage_ptr sp = {});

}  // namespace qor::registry
