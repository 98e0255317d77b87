// Printing a module's formatted view: a bordered table in table format, the record (with the
// keys of dataformat/common/records.h) in every other format.
#pragma once

#include <string_view>

#include "cmdutil/factory.h"
#include "dataformat/common/records.h"
#include "errors/error.h"

namespace qor::kit {

// Whether a command shows its formatted view: --format-data was given, or the output format is
// "table" (a table is always formatted).
bool WantsFormatted(const cmdutil::Factory& f, bool formatData);

// Writes the view to standard output: WriteTable in table format, else the record in the
// current format. Fails with the writer's error.
Result<void> WriteView(cmdutil::Factory& f, const dataformat::common::Result& view);

// The same, moving the rows into the record instead of copying them.
Result<void> WriteView(cmdutil::Factory& f, dataformat::common::Result&& view);

// A detail view: in table format a one-row table of its columns (no page numbers).
Result<void> WriteView(cmdutil::Factory& f, const dataformat::common::DetailResult& view);

}  // namespace qor::kit
