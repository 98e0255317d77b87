/*
 * Builds the queries for the common-field and field-list methods and runs up to three calls in a
 * row to collect one template's field definitions. Each successful answer is parsed under its own
 * source tag and appended to a shared vector, so the result follows the order of the calls.
 */
#include "cmd/task/field_metas.h"

#include "cmd/task/methods.h"
#include "dataformat/task/format.h"
#include "text/utf8.h"

namespace qor::cmd::task {

client::QueryValues FieldListQuery(std::string_view typeID, std::string_view tableName) {
  // Trimming only decides whether the name counts as blank. A name that is not blank goes out as
  // given, so " task_receipt " keeps its spaces.
  std::string_view table = text::TrimSpace(tableName).empty() ? "task" : tableName;
  return {{"typeId", {std::string(typeID)}},
          {"tableName", {std::string(table)}},
          {"isFromSetting", {"false"}}};
}

client::QueryValues FieldCommonQuery(std::string_view typeID, std::string_view tableName) {
  client::QueryValues q;
  if (!text::TrimSpace(typeID).empty()) q["typeId"] = {std::string(typeID)};
  q["tableName"] = {std::string(text::TrimSpace(tableName).empty() ? "all" : tableName)};
  return q;
}

std::vector<dataformat::common::FieldMeta> loadTaskFormatFieldMetas(cmdutil::Factory& f,
                                                                    std::string_view templateID) {
  std::vector<dataformat::common::FieldMeta> metas;
  auto add = [&](const kit::Method& method, const client::QueryValues& query,
                 std::string_view source) {
    auto data = kit::CallMethod(f, method, query, "");
    if (!data) return;  // a failing call only leaves its definitions out
    auto parsed = dataformat::task::ParseFieldMetas(*data, source);
    metas.insert(metas.end(), std::make_move_iterator(parsed.begin()),
                 std::make_move_iterator(parsed.end()));
  };
  add(kFieldCommonMethod, FieldCommonQuery(templateID, "all"), "common");
  add(kFieldListMethod, FieldListQuery(templateID, "task"), "task");
  // With a blank template the first two calls still run, and only the receipt form is skipped.
  if (!text::TrimSpace(templateID).empty()) {
    add(kFieldListMethod, FieldListQuery(templateID, "task_receipt"), "receipt");
  }
  return metas;
}

}  // namespace qor::cmd::task
