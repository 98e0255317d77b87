// YAML output of JSON values.
#pragma once

#include <boost/json.hpp>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "errors/error.h"
#include "text/json_view.h"

namespace qor::output {

// Writes v to out as a YAML document: block style, two-blank indent, non-ASCII text written
// directly, object keys in text::NaturalLess order, no document start marker, a final newline.
// Integers are written exactly, numbers kept as their literal as that literal; doubles in their
// shortest form with a decimal point (3.0, 1.0e+06), so they read back as floats. Strings that
// would read back as another type ("", "true", "null", "123", "1e3", "yes", ...) are quoted, so
// the document reads back to v under YAML 1.1 and 1.2 rules. The text goes out in pieces as it
// is written. Fails with "yaml: <problem>" when the emitter refuses an event, or with "write
// output failed" when out reports an error.
Result<void> WriteYAML(std::ostream& out, const text::JSONView& v);

// One member of a mapping written by WriteYAMLMapping: its key and its value, either as compact
// JSON text (json) or, when items is set, as a sequence whose elements items gives one at a
// time as compact JSON text (true with the text in item, false after the last one).
struct YAMLMember {
  std::string key;
  std::string json;
  std::function<Result<bool>(std::string& item)> items;
};

// Writes the mapping of members as WriteYAML writes the same mapping given whole (keys in
// text::NaturalLess order), reading a sequence's elements only as they are written: a long list
// is never held as one text. Fails as WriteYAML does, or with the error of items.
Result<void> WriteYAMLMapping(std::ostream& out, std::vector<YAMLMember> members);

// v as a YAML document, as WriteYAML writes the compact JSON of v. Invalid UTF-8 in strings
// becomes U+FFFD, as in JSON output. Fails like the JSON encoder on NaN or infinity ("json:
// unsupported value: NaN") and on nesting deeper than text::kMaxJSONDepth ("json: value nested
// too deeply"), or as WriteYAML.
Result<std::string> EncodeYAML(const boost::json::value& v);

}  // namespace qor::output
