// Decoding the YAML text of one spec file into its records.
#pragma once

#include <string_view>

#include "errors/error.h"
#include "spec/spec.h"

namespace qor::spec {

// Decodes one spec file (the first YAML document of text). Unknown keys are ignored; absent or
// null values leave their record members empty. Anchors, aliases and "<<" merge keys are
// resolved; tags are ignored. Nothing is trimmed here (see normalize).
//
// Fails with libyaml's message and position when text is not YAML (or not UTF-8), and with a
// message starting "line N:" when a value has the wrong kind (a list or mapping where text is
// expected, a mapping expected but text found, a boolean that is not a boolean word), when a
// mapping key is defined twice or is not text, when an alias names no anchor, when nesting
// goes deeper than 256 levels ("document nested too deeply"), and with "document contains
// excessive aliasing" when aliases expand far beyond the document's size.
Result<File> ParseFile(std::string_view text);

}  // namespace qor::spec
