// Helpers for reading the program's own JSON files field by field.
#pragma once

#include <span>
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

// The keys of obj as read, kept so that a later write puts the keys this version does not know
// back where they stood: keys named in known stay as markers (null values), the others keep
// their values. Key order is kept.
boost::json::object keepKeys(const boost::json::object& obj,
                             std::span<const std::string_view> known);

// The object to write: fields (keys named in known, in the order of known) placed among the
// unknown keys of kept (from keepKeys). Every unknown key is written after the known keys that
// preceded it when read and before those that followed it; known fields that were not there when
// read take their place in the order of known, else come last.
boost::json::object placeKeys(const boost::json::object& kept,
                              std::span<const std::string_view> known, boost::json::object fields);

}  // namespace qor::config
