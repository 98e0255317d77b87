// The readable ("formatted") views of work orders: a search answer as a list of rows and a
// detail answer as one row, each field a short display text.
//
// A work order is a dynamic form: besides its 42 built-in fields (tables.h) each task type
// carries custom fields, stored in the record's "attribute" object, whose definitions the service
// gives on request. The commands read those definitions with ParseFieldMetas and pass them here;
// the built-in fields are added here. Columns come from the requested fields, else from the
// definitions when the service defines fields of its own, else from the 16 default columns.
// Nothing here does IO; only an undecodable answer and a detail answer without a work order
// fail.
#pragma once

#include <boost/json/fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/records.h"
#include "errors/error.h"

namespace qor::dataformat::task {

// The field definitions in a raw answer of the field-list or field-common methods, each with
// Source = source (common::ReadFieldMetas of the decoded answer). A text that is no JSON, and an
// answer without a list of definitions, give none. Never fails.
std::vector<common::FieldMeta> ParseFieldMetas(std::string_view raw, std::string_view source);

// The formatted list of the raw search answer raw: the page numbers it holds ("number", "page"
// or "pageNum"; "size" or "pageSize"; "totalElements"; "totalPages" or "total"), the columns
// chosen for fields (the names requested, possibly none) among the built-in fields and
// definitions, one row per work order (its object items of "content", "list", "records" or
// "rows", also inside "data" or "result"; or the items of a bare list), and, with includeRaw,
// the work orders as they came. Fails only with the decoder's error, unchanged.
qor::Result<common::ListView> FormatSearchResult(std::string_view raw,
                                                 std::span<const std::string> fields,
                                                 bool includeRaw,
                                                 const std::vector<common::FieldMeta>& definitions);
// The same for an answer already decoded (the gathered pages of --all). Never fails.
common::ListView FormatDecodedSearchResult(const boost::json::value& response,
                                           std::span<const std::string> fields, bool includeRaw,
                                           const std::vector<common::FieldMeta>& definitions);

// The formatted work order of the raw detail answer raw: the record at initJson.task, with the
// columns chosen as for a search. Fails with the decoder's error, unchanged, or with "task not
// found in response" when initJson.task is missing or no object.
qor::Result<common::DetailView> FormatDetailResult(
    std::string_view raw, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions);
// The same for an answer already decoded; fails only with "task not found in response".
qor::Result<common::DetailView> FormatDecodedDetailResult(
    const boost::json::value& response, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions);

// The task type of a decoded detail answer: String of initJson.task.templateId, "" when the
// path is missing. Never fails.
std::string ExtractTemplateIDFromDetail(const boost::json::value& response);

// The task type a search or create body names: for a JSON object the first non-empty String of
// its "templateId", "typeId", "taskTypeId"; "" for anything else (an empty or undecodable body
// included). Never fails.
std::string ExtractTemplateIDFromBody(std::string_view body);

// The field names of a comma-separated list (--fields): trimmed, empty ones dropped; a blank
// text gives none. Never fails.
std::vector<std::string> ParseFieldList(std::string_view text);

}  // namespace qor::dataformat::task
