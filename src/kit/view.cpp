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

Result<void> writeRows(cmdutil::Factory& f, const dataformat::common::Result& view) {
  if (isCSV(f)) {
    return dataformat::common::WriteCSV(*f.io.out, view, output::CSVStyleOf(f.io));
  }
  return dataformat::common::WriteTable(*f.io.out, view);
}

}  // namespace

bool ShowsRows(const cmdutil::Factory& f) {
  return isTable(f) || isCSV(f);
}

bool WantsFormatted(const cmdutil::Factory& f, bool formatData) {
  return formatData || ShowsRows(f);
}

Result<void> WriteView(cmdutil::Factory& f, const dataformat::common::Result& view) {
  if (ShowsRows(f)) return writeRows(f, view);
  return output::JSON(f.io, boost::json::value_from(view));
}

Result<void> WriteView(cmdutil::Factory& f, dataformat::common::Result&& view) {
  if (ShowsRows(f)) return writeRows(f, view);
  return output::JSON(f.io, dataformat::common::ToValue(std::move(view)));
}

Result<void> WriteView(cmdutil::Factory& f, const dataformat::common::DetailResult& view) {
  if (ShowsRows(f)) {
    dataformat::common::Result table;
    table.Columns = view.Columns;
    table.Rows.push_back(view.Row);
    return writeRows(f, table);
  }
  return output::JSON(f.io, boost::json::value_from(view));
}

}  // namespace qor::kit
