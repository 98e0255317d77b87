/*
 * Formats work-order answers by handing them to the shared form code, with everything particular
 * to work orders supplied through taskTables. Search answers go there whole, raw or decoded, while
 * a detail answer is first narrowed to its record at initJson.task. The two template functions
 * find the task type, one in a detail answer and the other in a request body.
 */
#include "dataformat/task/format.h"

#include <boost/json.hpp>

#include "dataformat/common/decode.h"
#include "dataformat/common/field_list.h"
#include "dataformat/common/form_tables.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/task/steps.h"
#include "dataformat/task/tables.h"
#include "dataformat/task/value_rules.h"

namespace qor::dataformat::task {
namespace {

constexpr std::string_view kRowKeys[] = {"content", "list", "records", "rows"};
constexpr std::string_view kNestedKeys[] = {"data", "result"};
constexpr std::string_view kPageKeys[] = {"number", "page", "pageNum"};
constexpr std::string_view kPageSizeKeys[] = {"size", "pageSize"};
constexpr std::string_view kTotalElementsKeys[] = {"totalElements"};
// In these answers "total" is read as a number of pages, not of records.
constexpr std::string_view kTotalPagesKeys[] = {"totalPages", "total"};
// The order is the precedence: with an empty templateId and a typeId of "7", the body names type
// "7".
constexpr std::string_view kTemplateIDKeys[] = {"templateId", "typeId", "taskTypeId"};

}  // namespace

// Built on the first call and shared from then on; C++ makes the initialisation of a function's
// static happen once, even with several threads. It has external linkage, unlike the helpers
// around it.
const common::ListShape& taskListShape() {
  static const common::ListShape shape{kRowKeys,      kNestedKeys,        kPageKeys,
                                       kPageSizeKeys, kTotalElementsKeys, kTotalPagesKeys};
  return shape;
}

namespace {

// Joins the built-in definitions, default columns, answer shape and rule chooser, so the list and
// detail views work from the same set.
const common::FormTables& taskTables() {
  static const common::FormTables tables{
      BuiltinMetas(), {DefaultColumns(), BuiltinFields().size()}, taskListShape(), chooseRule};
  return tables;
}

}  // namespace

std::vector<common::FieldMeta> ParseFieldMetas(std::string_view raw, std::string_view source) {
  return common::ParseFieldMetas(raw, source);
}

qor::Result<common::ListView> FormatSearchResult(
    std::string_view raw, std::span<const std::string> fields, bool includeRaw,
    const std::vector<common::FieldMeta>& definitions) {
  return common::FormatFormListAnswer(taskTables(), raw, fields, includeRaw, definitions);
}

common::ListView FormatDecodedSearchResult(const boost::json::value& response,
                                           std::span<const std::string> fields, bool includeRaw,
                                           const std::vector<common::FieldMeta>& definitions) {
  return common::FormatFormList(taskTables(), response, fields, includeRaw, definitions);
}

qor::Result<common::DetailView> FormatDetailResult(
    std::string_view raw, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions) {
  auto decoded = common::DecodeGeneric(raw);
  // The decoder's error is passed on before the record is looked for, so a caller can tell a
  // broken answer from one without a task.
  if (!decoded) return qor::Fail(std::move(decoded.error()));
  return FormatDecodedDetailResult(*decoded, fields, definitions);
}

qor::Result<common::DetailView> FormatDecodedDetailResult(
    const boost::json::value& response, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions) {
  const auto& record = common::ValueAtPath(response, {"initJson", "task"});
  // One test covers a missing path, a null and a value of another type, and it must precede
  // get_object below.
  if (!record.is_object()) return qor::Fail("task not found in response");
  return common::FormatFormRecord(taskTables(), record.get_object(), fields, definitions);
}

std::string ExtractTemplateIDFromDetail(const boost::json::value& response) {
  return common::String(common::ValueAtPath(response, {"initJson", "task", "templateId"}));
}

std::string ExtractTemplateIDFromBody(std::string_view body) {
  if (body.empty()) return {};
  auto decoded = common::DecodeGeneric(body);
  // Failure to decode is dropped here on purpose of the return type: a plain string has no room
  // for an error, so "" means only that no type was found.
  if (!decoded || !decoded->is_object()) return {};
  return common::String(common::FirstNonEmpty(decoded->get_object(), kTemplateIDKeys));
}

// Forwards to the shared parser, so callers need only this namespace.
std::vector<std::string> ParseFieldList(std::string_view text) {
  return common::ParseFieldList(text);
}

}  // namespace qor::dataformat::task
