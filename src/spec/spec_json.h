// The JSON form of the spec records, as the catalogue output prints them: the keys of the spec
// file format in record order. Empty keys of FieldSpec, RawBodySpec and OutputSpec are left out
// (false for booleans), as are empty "query" and "body"; "raw_body", "input" and "output" are
// always written. Never fails.
#pragma once

#include <boost/json.hpp>

#include "spec/spec.h"

namespace qor::spec {

boost::json::object ToJSON(const FieldSpec& field, boost::json::storage_ptr sp = {});
boost::json::object ToJSON(const RawBodySpec& raw, boost::json::storage_ptr sp = {});
boost::json::object ToJSON(const InputSpec& input, boost::json::storage_ptr sp = {});
boost::json::object ToJSON(const OutputSpec& output, boost::json::storage_ptr sp = {});
boost::json::object ToJSON(const MethodSpec& method, boost::json::storage_ptr sp = {});
boost::json::object ToJSON(const File& file, boost::json::storage_ptr sp = {});

}  // namespace qor::spec
