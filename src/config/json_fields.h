// Helpers for reading the program's own JSON files field by field.
#pragma once

#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "errors/error.h"

namespace qor::config {

// The error for a value of the wrong JSON type at path ("profiles.work.domain"):
// "cannot use number as <want> for \"profiles.work.domain\"" (the root when path is empty).
Error typeError(std::string_view path, const boost::json::value& got, std::string_view want);

// Reads obj[key] into out when present: a string is taken, null leaves out unchanged, any
// other type fails with typeError. parent is the path of obj ("" for the root).
Result<void> readStringField(const boost::json::object& obj, std::string_view key,
                             std::string_view parent, std::string& out);

}  // namespace qor::config
