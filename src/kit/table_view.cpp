/*
 * Shows a read command's answer as a table of chosen columns, or as it came when the format shows
 * no rows or the view declines. The view builders return functions that ShowTable calls with the
 * decoded answer.
 */
#include "kit/table_view.h"

#include <boost/json.hpp>

#include "cmdutil/body.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/field_table.h"
#include "kit/view.h"

namespace qor::kit {

TableView ObjectTable(
    std::function<dataformat::common::ListView(const boost::json::object&)> view) {
  // The returned function owns the view it was given, so it can be kept and called after
  // ObjectTable has returned.
  return
      [view = std::move(view)](
          const boost::json::value& data) -> Result<std::optional<dataformat::common::ListView>> {
        const auto* obj = data.if_object();
        if (obj == nullptr) return Fail("parse response: the data is no JSON object");
        return view(*obj);
      };
}

TableView FieldDefinitionsTable() {
  return [](const boost::json::value& data) -> Result<std::optional<dataformat::common::ListView>> {
    return dataformat::common::FieldDefinitionTable(data);
  };
}

Result<void> ShowTable(cmdutil::Factory& f, const Result<std::string>& data,
                       const TableView& view) {
  if (!data) return std::unexpected(data.error());
  if (!ShowsRows(f)) return cmdutil::PrintRawJSON(f.io, *data);
  auto decoded = dataformat::common::DecodeGeneric(*data);
  if (!decoded) return FailWrap(decoded.error(), "parse response");
  auto table = view(*decoded);
  // Two levels are told apart: a failed Result ends the command with its error, while a successful
  // but empty optional prints the original text, which is why data is kept beside its decoded
  // form.
  if (!table) return std::unexpected(table.error());
  if (!*table) return cmdutil::PrintRawJSON(f.io, *data);
  return WriteView(f, **table);
}

}  // namespace qor::kit
