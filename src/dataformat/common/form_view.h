// A dynamic form's records turned into the rows of a formatted view, each field by the rule its
// module chooses for it.
//
// A module decides once per column how a field is shown (its RuleChooser gives a ValueRule for
// the column's definition); the rule then turns each record into the cell's text. Choosing once
// per column keeps the look-ups by field name out of the per-cell work.
#pragma once

#include <boost/json/fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/meta_set.h"
#include "dataformat/common/records.h"
#include "dataformat/common/rows_page.h"
#include "errors/error.h"

namespace qor::dataformat::common {

// The text of a field of record as meta defines it. Must not fail.
using ValueRule = std::string (*)(const boost::json::object& record, const FieldMeta& meta);

// The rule that shows the field meta defines (a module's formatValue, decided per field).
using RuleChooser = ValueRule (*)(const FieldMeta& meta);

// The value of the field meta defines in record (resolveFieldValue): for a system field
// (IsSystem) the record's own value under FieldName when present and not null, else the value
// under FieldName in the record's "attribute" object; for a custom field only the latter.
// Absent() whenever the value would come from an "attribute" that is missing or no object.
// Never fails.
const boost::json::value& ResolveFieldValue(const boost::json::object& record,
                                            const FieldMeta& meta);

// The definition a column's cells are formatted by: the one metas holds under its Field, or, for
// a field metas does not know, a system field of the column's Field, Label and FormType.
FieldMeta ColumnMeta(const MetaSet& metas, const Column& column);

// The formatted rows of records (formatRowsWithColumns): each maps every column's Field, in
// column order, to the text of the rule choose gives for the column's definition (ColumnMeta).
std::vector<boost::json::object> FormatRowsWithColumns(
    std::span<const boost::json::object* const> records, const std::vector<Column>& columns,
    const MetaSet& metas, RuleChooser choose);

// The formatted list of a search answer's records: found's page numbers, columns, the rows of
// FormatRowsWithColumns and, when includeRaw is set, RawRows = an array of the records as they
// came.
Result FormatList(const RowsAndPage& found, std::vector<Column> columns, const MetaSet& metas,
                  RuleChooser choose, bool includeRaw);

// FormatList without raw rows, of the answer text: the same view as decoding text
// (DecodeGeneric) and formatting ExtractRowsAndPage's records, but each record is formatted as
// it is read and then dropped, so the whole answer is never held as a document. Fails as
// DecodeGeneric does.
qor::Result<Result> FormatListText(std::string_view text, const ListShape& shape,
                                   std::vector<Column> columns, const MetaSet& metas,
                                   RuleChooser choose);

// The formatted list of a search answer's text: FormatListText, or with includeRaw FormatList of
// the decoded answer (the raw rows need the whole document). Fails as DecodeGeneric does.
qor::Result<Result> FormatListAnswer(std::string_view text, const ListShape& shape,
                                     std::vector<Column> columns, const MetaSet& metas,
                                     RuleChooser choose, bool includeRaw);

// One formatted record: columns and the row FormatRowsWithColumns gives for record.
DetailResult FormatRecord(const boost::json::object& record, std::vector<Column> columns,
                          const MetaSet& metas, RuleChooser choose);

}  // namespace qor::dataformat::common
