/*
 * Lists a module's record types, either as the service's own JSON or as rows of key fields. One
 * call fetches the answer; the unformatted route narrows it by key at most, and the formatted
 * route flattens the named lists into a single view. That view is then written as a table or CSV,
 * or as a plain JSON list of its rows.
 */
#include "kit/type_list.h"

#include <boost/json.hpp>

#include "cmdutil/body.h"
#include "dataformat/common/date_time.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/records.h"
#include "dataformat/common/value_lookup.h"
#include "kit/view.h"
#include "output/write.h"

namespace qor::kit {
namespace {

Result<void> writeTypeRows(cmdutil::Factory& f, const boost::json::object& answer,
                           const std::string& listType, std::span<const std::string_view> lists) {
  dataformat::common::ListView view;
  view.Columns = {{.Field = "listType", .Label = "List Type"},
                  {.Field = "id", .Label = "ID"},
                  {.Field = "name", .Label = "Name"},
                  {.Field = "enabled", .Label = "Enabled"},
                  {.Field = "modifyUserName", .Label = "Modified By"},
                  {.Field = "modifyTime", .Label = "Modify Time"}};
  for (std::string_view list : lists) {
    // With lists "a" and "b", listType "b" skips "a" and keeps only the rows of "b"; "c" matches
    // neither, so the view has columns but no rows.
    if (!listType.empty() && listType != list) continue;
    const auto* items = answer.if_contains(list);
    // A list that is missing or is no array is passed over, as is an item that is no object, so
    // one odd entry does not fail the whole command.
    if (items == nullptr || !items->is_array()) continue;
    for (const auto& item : items->get_array()) {
      if (!item.is_object()) continue;
      const auto& e = item.get_object();
      boost::json::object row;
      // Records which list the item came from, since rows of several lists end up together in one
      // view.
      row["listType"] = list;
      row["id"] = dataformat::common::ValueAt(e, "id");
      row["name"] = dataformat::common::ValueAt(e, "name");
      row["enabled"] = dataformat::common::ValueAt(e, "enabled");
      row["modifyUserName"] = dataformat::common::ValueAt(e, "modifyUserName");
      row["modifyTime"] =
          dataformat::common::FormatDateTime(dataformat::common::ValueAt(e, "modifyTime"));
      view.Rows.push_back(std::move(row));
    }
  }
  if (ShowsRows(f)) return WriteView(f, view);
  // Outside table and csv only the rows are written, without the columns or the rest of the view's
  // record.
  return output::JSON(f.io, dataformat::common::SortedRows(view.Rows));
}

}  // namespace

Result<void> RunTypeList(cmdutil::Factory& f, const Method& method, const std::string& listType,
                         bool formatData, std::span<const std::string_view> lists) {
  auto data = CallMethod(f, method, std::nullopt, "");
  if (!data) return std::unexpected(data.error());
  if (!WantsFormatted(f, formatData)) {
    // With nothing to select, the text is printed without being decoded.
    if (listType.empty()) return cmdutil::PrintRawJSON(f.io, *data);
    auto v = dataformat::common::DecodeGeneric(*data);
    if (!v) return std::unexpected(v.error());
    if (!v->is_object()) return output::JSON(f.io, *v);
    // The key is looked up directly and lists is not consulted, so a name outside lists can still
    // give a value here although it gives no rows in the formatted route. The value is printed
    // whatever its JSON type.
    const auto* list = v->get_object().if_contains(listType);
    if (list == nullptr) return output::JSON(f.io, boost::json::array());
    return output::JSON(f.io, *list);
  }
  auto answer = AnswerObject(*data);
  if (!answer) return std::unexpected(answer.error());
  return writeTypeRows(f, *answer, listType, lists);
}

}  // namespace qor::kit
