/*
 * Formats service events by giving the shared form code the event tables, and finds the event
 * inside a detail answer. Search answers go straight to the common list formatters. A raw detail
 * answer is decoded, ExtractEventFromDetail picks the record, and common::FormatFormRecord lays it
 * out. The table set from eventTables is shared by both paths and only read once built.
 */
#include "dataformat/event/format.h"

#include <boost/json.hpp>

#include "dataformat/common/decode.h"
#include "dataformat/common/field_list.h"
#include "dataformat/common/form_tables.h"
#include "dataformat/common/rows_page.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/event/tables.h"
#include "dataformat/event/value_rules.h"

namespace qor::dataformat::event {
namespace {

constexpr std::string_view kRowKeys[] = {"list", "content", "records", "rows"};
constexpr std::string_view kNestedKeys[] = {"data", "result"};
constexpr std::string_view kPageKeys[] = {"pageNum"};
constexpr std::string_view kPageSizeKeys[] = {"pageSize"};
constexpr std::string_view kTotalElementsKeys[] = {"total"};
constexpr std::string_view kTotalPagesKeys[] = {"pages"};

// The members are filled by position, and the four page key arrays have the same type: swapping
// two would still compile but read, say, "total" as the page size.
const common::ListShape kListShape{kRowKeys,      kNestedKeys,        kPageKeys,
                                   kPageSizeKeys, kTotalElementsKeys, kTotalPagesKeys};

const common::FormTables& eventTables() {
  // A function-local static is built once, on the first call, even when threads race to it;
  // BuiltinMetas and DefaultColumns are not called before then.
  static const common::FormTables tables{
      BuiltinMetas(), {DefaultColumns(), BuiltinFields().size()}, kListShape, chooseRule};
  return tables;
}

// decodeEventValue: an object as it is, or a non-empty text holding the JSON of one.
std::optional<boost::json::object> decodeEventValue(const boost::json::value& v) {
  if (const auto* o = v.if_object()) return *o;
  const auto* s = v.if_string();
  if (s == nullptr || s->empty()) return std::nullopt;
  auto decoded = common::DecodeGeneric(std::string_view(*s));
  // The decoder's error is dropped on purpose: text that is not JSON, or is JSON such as [1],
  // counts as no event, so the caller can try the next place.
  if (!decoded || !decoded->is_object()) return std::nullopt;
  return std::move(decoded->get_object());
}

}  // namespace

std::vector<common::FieldMeta> ParseFieldMetas(std::string_view raw, std::string_view source) {
  return common::ParseFieldMetas(raw, source);
}

qor::Result<common::ListView> FormatSearchResult(
    std::string_view raw, std::span<const std::string> fields, bool includeRaw,
    const std::vector<common::FieldMeta>& definitions) {
  return common::FormatFormListAnswer(eventTables(), raw, fields, includeRaw, definitions);
}

common::ListView FormatDecodedSearchResult(const boost::json::value& response,
                                           std::span<const std::string> fields, bool includeRaw,
                                           const std::vector<common::FieldMeta>& definitions) {
  return common::FormatFormList(eventTables(), response, fields, includeRaw, definitions);
}

qor::Result<common::DetailView> FormatDetailResult(
    std::string_view raw, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions) {
  auto decoded = common::DecodeGeneric(raw);
  if (!decoded) return qor::Fail(std::move(decoded.error()));
  return FormatDecodedDetailResult(*decoded, fields, definitions);
}

qor::Result<common::DetailView> FormatDecodedDetailResult(
    const boost::json::value& response, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions) {
  auto record = ExtractEventFromDetail(response);
  if (!record) return qor::Fail("event not found in response");
  return common::FormatFormRecord(eventTables(), *record, fields, definitions);
}

std::optional<boost::json::object> ExtractEventFromDetail(const boost::json::value& response) {
  const auto* v = response.if_object();
  if (v == nullptr) return std::nullopt;
  // The first place that yields an object wins. With "event" an empty text and an object under
  // "initJson"."event", the first try gives nothing and the second is returned.
  if (auto e = decodeEventValue(common::ValueAt(*v, "event"))) return e;
  // Unlike "event", "initJson" must already be an object; a text holding JSON is not decoded here.
  if (const auto* init = v->if_contains("initJson"); init != nullptr && init->is_object()) {
    if (auto e = decodeEventValue(common::ValueAt(init->get_object(), "event"))) return e;
  }
  // One non-null identifying member is enough to take the answer itself as the event; without this
  // test any object, such as {"code":0}, would pass for one.
  if (!common::ValueAt(*v, "eventNo").is_null() || !common::ValueAt(*v, "templateId").is_null())
    return *v;
  return std::nullopt;
}

std::string ExtractTemplateIDFromDetail(const boost::json::value& response) {
  auto record = ExtractEventFromDetail(response);
  if (!record) return {};
  // String makes the type comparable as text: the number 12 and the text " 12 " both give "12",
  // and null gives "".
  return common::String(common::ValueAt(*record, "templateId"));
}

std::string ExtractTemplateIDFromBody(std::string_view body) {
  if (body.empty()) return {};
  auto decoded = common::DecodeGeneric(body);
  // An undecodable body gives the same "" as one without a templateId, so callers cannot tell them
  // apart. Only the top level is searched.
  if (!decoded || !decoded->is_object()) return {};
  return common::String(common::ValueAt(decoded->get_object(), "templateId"));
}

std::vector<std::string> ParseFieldList(std::string_view text) {
  return common::ParseFieldList(text);
}

}  // namespace qor::dataformat::event
