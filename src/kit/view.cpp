/*
 * Decides from the output format whether a view is shown as rows or as a record, and writes it
 * that way. The format string in f.io is the only state consulted, and it is compared exactly, in
 * lower case. Lists and details share the row writer, a detail being turned into a list of one row
 * first.
 */
#include "kit/view.h"

#include "dataformat/common/write_table.h"
#include "output/csv.h"
#include "output/write.h"

namespace qor::kit {
namespace {

bool isTable(const cmdutil::Factory& f) {
  return f.io.outputFormat == "table";
}

bool isCSV(const cmdutil::Factory& f) {
  return f.io.outputFormat == "csv";
}

Result<void> writeRows(cmdutil::Factory& f, const dataformat::common::ListView& view) {
  if (isCSV(f)) {
    return dataformat::common::WriteCSV(*f.io.out, view, output::CSVStyleOf(f.io));
  }
  return dataformat::common::WriteTable(*f.io.out, view);
}

}  // namespace

bool ShowsRows(const cmdutil::Factory& f) {
  return isTable(f) || isCSV(f);
}

// Either condition is enough: csv without the flag is formatted, and so is a JSON format with it,
// though WriteView then writes a record and not rows.
bool WantsFormatted(const cmdutil::Factory& f, bool formatData) {
  return formatData || ShowsRows(f);
}

Result<void> WriteView(cmdutil::Factory& f, const dataformat::common::ListView& view) {
  if (ShowsRows(f)) return writeRows(f, view);
  if (f.io.out == nullptr) return Fail("write output failed: no output stream");
  // Row by row: a long list never becomes one document.
  const std::string& format = f.io.outputFormat;
  // Table and csv have returned above. Raw gets JSON with indent 0 and HTML escaping, and any
  // format not named here falls through to JSON with the writer's default options.
  if (format == "yaml") return dataformat::common::WriteYAML(*f.io.out, view);
  if (format == "raw") {
    return dataformat::common::WriteJSON(*f.io.out, view, {.indent = 0, .escapeHTML = true});
  }
  return dataformat::common::WriteJSON(*f.io.out, view, {});
}

Result<void> WriteView(cmdutil::Factory& f, dataformat::common::ListView&& view) {
  return WriteView(f, static_cast<const dataformat::common::ListView&>(view));
}

Result<void> WriteView(cmdutil::Factory& f, const dataformat::common::DetailView& view) {
  if (ShowsRows(f)) {
    // Columns and row are copied, as the caller's view is const; the other fields of the table
    // keep their defaults.
    dataformat::common::ListView table;
    table.Columns = view.Columns;
    table.Rows.push_back(view.Row);
    return writeRows(f, table);
  }
  return output::JSON(f.io, boost::json::value_from(view));
}

}  // namespace qor::kit
