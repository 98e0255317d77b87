// The readable ("formatted") views of form contents: one record as a row, a search answer as a
// list of rows, each field a short display text.
//
// A form record holds its values in value lists (or maps) keyed by field name; the template's
// field list (field_metas.h) gives their labels and form types. Everything is lenient: missing
// keys and odd types show as "" or as plain text. Nothing here does IO.
#pragma once

#include <boost/json/fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/meta_set.h"
#include "dataformat/common/records.h"
#include "errors/error.h"

namespace qor::dataformat::paas {

// The field names of a comma-separated list (--fields): trimmed, empty ones dropped, order and
// repeats kept. Never fails.
std::vector<std::string> ParseFieldList(std::string_view text);

// The columns for names (columnsForFields): when names is empty, every shown definition of
// metas in order; each name trimmed, empty and repeated ones skipped; an unknown name a text
// column of its own name. Never fails.
std::vector<common::Column> ColumnsForFields(const common::MetaSet& metas,
                                             std::span<const std::string> names);

// The formatted form record of the decoded answer data (FormatFormDetailResult): the columns
// for fields among the system fields, definitions and the record's value names, and the row.
// Fails with "form content not found in response" when data is no object.
qor::Result<common::DetailView> FormatFormDetail(const boost::json::value& data,
                                                 std::span<const std::string> fields,
                                                 const std::vector<common::FieldMeta>& definitions);
// The same of the raw answer; fails with the decoder's error unchanged, or as above.
qor::Result<common::DetailView> FormatFormDetailResult(
    std::string_view raw, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions);

// The formatted list of a decoded search answer (FormatFormSearchResult): the records (a bare
// list's objects, or those of the first non-empty "content", "list", "records", "rows", else of
// the object under "data" or "result") with the page numbers beside them ("pageNum"/"page"/
// "number", "pageSize"/"size", "totalElements"/"total", "totalPages"/"pages"); the columns for
// fields, or the 7 default search columns and every shown field; one row per record and, with
// includeRaw, the records as they came. Never fails.
common::ListView FormatFormSearch(const boost::json::value& data,
                                  std::span<const std::string> fields,
                                  const std::vector<common::FieldMeta>& definitions,
                                  bool includeRaw);

// The same view (without raw rows) of the answer's text, each record formatted as it is read
// and then dropped, so the answer is never held as a whole document (a rare answer whose
// records name different fields of their own is read whole instead). Fails with the decoder's
// error unchanged.
qor::Result<common::ListView> FormatFormSearchText(
    std::string_view raw, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions);

}  // namespace qor::dataformat::paas
