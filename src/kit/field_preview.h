// The field list a create command shows with --show-fields before it creates: one line per
// field definition of the record type. A notice for the person at the terminal, so callers
// write it to the error stream.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"

namespace qor::kit {

// Writes to out: title, a header "Field Name | Description | System" padded to 30 and 50
// characters, a rule of 102 "-", one line per definition (its FieldName, DisplayName, and "Yes"
// or "No" for IsSystem, padded alike by Unicode characters) and an empty line. Writes nothing
// for no definitions. Never fails.
void PrintFieldPreview(std::ostream& out, std::string_view title,
                       const std::vector<dataformat::common::FieldMeta>& metas);

}  // namespace qor::kit
