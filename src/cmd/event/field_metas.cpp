/*
 * Builds the field-list query and runs it once for each form of an event type, joining the parsed
 * definitions into one list for the event formatters.
 */
#include "cmd/event/field_metas.h"

#include "cmd/event/methods.h"
#include "dataformat/event/format.h"
#include "text/utf8.h"

namespace qor::cmd::event {

client::QueryValues FieldListQuery(std::string_view templateID, std::string_view tableName) {
  // A name of spaces counts as blank, but any other name goes on untrimmed.
  std::string_view table = text::TrimSpace(tableName).empty() ? "event" : tableName;
  return {{"templateId", {std::string(templateID)}},
          {"tableName", {std::string(table)}},
          {"isFromSetting", {"false"}}};
}

std::vector<dataformat::common::FieldMeta> loadEventFormatFieldMetas(cmdutil::Factory& f,
                                                                     std::string_view templateID) {
  std::vector<dataformat::common::FieldMeta> metas;
  // A failed call returns from the lambda only, so the receipt form is still tried after the event
  // form fails, and the caller gets whatever was loaded.
  auto add = [&](std::string_view table, std::string_view source) {
    auto data = kit::CallMethod(f, kFieldListMethod, FieldListQuery(templateID, table), "");
    if (!data) {
      if (f.io.err != nullptr) {
        *f.io.err << "⚠ 字段元数据加载失败（" << table
                  << "），输出退化为默认列: " << data.error().message() << "\n";
      }
      return;
    }
    auto parsed = dataformat::event::ParseFieldMetas(*data, source);
    metas.insert(metas.end(), std::make_move_iterator(parsed.begin()),
                 std::make_move_iterator(parsed.end()));
  };
  add("event", "event");
  if (!text::TrimSpace(templateID).empty()) add("event_receipt", "receipt");
  return metas;
}

}  // namespace qor::cmd::event
