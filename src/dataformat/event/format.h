// The readable ("formatted") views of service events: a search answer as a list of rows and a
// detail answer as one row, each field a short display text.
//
// An event is a dynamic form like a work order, shown by the same steps (dataformat/common) with
// the event tables: 34 built-in fields (tables.h), custom fields in the record's "attribute"
// object, columns from the requested fields, else from the definitions when the service defines
// fields of its own, else the 12 default columns. The event record is flat (customer, contact
// and address at its top level), its search answers page by "pageNum", "pageSize", "total" and
// "pages", and a detail answer holds it under "event" (an object or its JSON text), under
// "initJson"."event", or at the top level. Nothing here does IO; only an undecodable answer and
// a detail answer without an event fail.
#pragma once

#include <boost/json/fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/records.h"
#include "errors/error.h"

namespace qor::dataformat::event {

// The field definitions in a raw answer of the field-list method, each with Source = source
// (common::ParseFieldMetas). Never fails.
std::vector<common::FieldMeta> ParseFieldMetas(std::string_view raw, std::string_view source);

// The formatted list of the raw search answer raw: the page numbers it holds ("pageNum",
// "pageSize", "total", "pages"; 0 when absent or no integer), the columns chosen for fields among
// the built-in fields and definitions, one row per event (the object items of "list", "content",
// "records" or "rows", also inside "data" or "result"; or the items of a bare list), and, with
// includeRaw, the events as they came. Fails only with the decoder's error, unchanged.
qor::Result<common::ListView> FormatSearchResult(std::string_view raw,
                                                 std::span<const std::string> fields,
                                                 bool includeRaw,
                                                 const std::vector<common::FieldMeta>& definitions);
// The same for an answer already decoded. Never fails.
common::ListView FormatDecodedSearchResult(const boost::json::value& response,
                                           std::span<const std::string> fields, bool includeRaw,
                                           const std::vector<common::FieldMeta>& definitions);

// The formatted event of the raw detail answer raw (extractEventFromDetail finds it), with the
// columns chosen as for a search. Fails with the decoder's error, unchanged, or with "event not
// found in response".
qor::Result<common::DetailView> FormatDetailResult(
    std::string_view raw, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions);
// The same for an answer already decoded; fails only with "event not found in response".
qor::Result<common::DetailView> FormatDecodedDetailResult(
    const boost::json::value& response, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions);

// The event of a decoded detail answer (extractEventFromDetail): its "event" when that is an
// object, or a non-empty text holding the JSON of one; else the same of "initJson"."event";
// else the answer itself when it has a non-null "eventNo" or "templateId"; else nothing (also
// for an answer that is no object). Never fails.
std::optional<boost::json::object> ExtractEventFromDetail(const boost::json::value& response);

// The event type of a decoded detail answer: String of the found event's "templateId", "" when
// there is no event. Never fails.
std::string ExtractTemplateIDFromDetail(const boost::json::value& response);

// The event type a search body names: String of its "templateId" when the body is a JSON
// object, else "". Never fails.
std::string ExtractTemplateIDFromBody(std::string_view body);

// The field names of a comma-separated list (--fields): trimmed, empty ones dropped; a blank
// text gives none. Never fails.
std::vector<std::string> ParseFieldList(std::string_view text);

}  // namespace qor::dataformat::event
