// Printing a module's formatted view: a bordered table in table format, CSV lines in csv format,
// the record (with the keys of dataformat/common/records.h) in every other format.
#pragma once

#include <string_view>

#include "cmdutil/factory.h"
#include "dataformat/common/records.h"
#include "errors/error.h"

namespace qor::kit {

// Whether the output format shows a view's rows rather than its record: "table" or "csv".
bool ShowsRows(const cmdutil::Factory& f);

// Whether a command shows its formatted view: --format-data was given, or the output format
// shows rows (a table or CSV is always formatted).
bool WantsFormatted(const cmdutil::Factory& f, bool formatData);

// Writes the view to standard output: WriteTable in table format, WriteCSV in csv format, else
// the record in the current format. Fails with the writer's error.
Result<void> WriteView(cmdutil::Factory& f, const dataformat::common::ListView& view);

// The same, moving the rows into the record instead of copying them.
Result<void> WriteView(cmdutil::Factory& f, dataformat::common::ListView&& view);

// A detail view: in table and csv format a one-row table of its columns (no page numbers).
Result<void> WriteView(cmdutil::Factory& f, const dataformat::common::DetailView& view);

}  // namespace qor::kit
