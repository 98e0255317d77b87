#include "kit/view.h"

#include "dataformat/common/write_table.h"
#include "output/write.h"

namespace qor::kit {
namespace {

bool isTable(const cmdutil::Factory& f) {
  return f.io.outputFormat == "table";
}

}  // namespace

bool WantsFormatted(const cmdutil::Factory& f, bool formatData) {
  return formatData || isTable(f);
}

Result<void> WriteView(cmdutil::Factory& f, const dataformat::common::Result& view) {
  if (isTable(f)) return dataformat::common::WriteTable(*f.io.out, view);
  return output::JSON(f.io, boost::json::value_from(view));
}

Result<void> WriteView(cmdutil::Factory& f, dataformat::common::Result&& view) {
  if (isTable(f)) return dataformat::common::WriteTable(*f.io.out, view);
  return output::JSON(f.io, dataformat::common::ToValue(std::move(view)));
}

Result<void> WriteView(cmdutil::Factory& f, const dataformat::common::DetailResult& view) {
  if (isTable(f)) {
    dataformat::common::Result table;
    table.Columns = view.Columns;
    table.Rows.push_back(view.Row);
    return dataformat::common::WriteTable(*f.io.out, table);
  }
  return output::JSON(f.io, boost::json::value_from(view));
}

}  // namespace qor::kit
