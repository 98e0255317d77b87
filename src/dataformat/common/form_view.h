// A dynamic form's records turned into the rows of a formatted view, each field by the rule its
// module chooses for it.
//
// A module decides once per column how a field is shown (its RuleChooser gives a ValueRule for
// the column's definition); the rule then turns each record into the cell's text. Choosing once
// per column keeps the look-ups by field name out of the per-cell work.
#pragma once

#include <boost/json/fwd.hpp>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/meta_set.h"
#include "dataformat/common/records.h"
#include "dataformat/common/rows_page.h"
#include "errors/error.h"
#include "text/json_item_sink.h"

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
RowList FormatRowsWithColumns(std::span<const boost::json::object* const> records,
                              const std::vector<Column>& columns, const MetaSet& metas,
                              RuleChooser choose);

// The formatted list of a search answer's records: found's page numbers, columns, the rows of
// FormatRowsWithColumns and, when includeRaw is set, RawRows = an array of the records as they
// came.
ListView FormatList(const RowsAndPage& found, std::vector<Column> columns, const MetaSet& metas,
                    RuleChooser choose, bool includeRaw);

// Where the records of a search's answer come from: read one at a time (items: hands each
// record to take as soon as it is read and returns the rest of the data with the placeholder
// {"": n} in place of the n-th record, as text::ParseJSONItems does), or the data whole as JSON
// text (text), for a view that needs the records whole. Either fails with the reading's or the
// call's error.
struct ListSource {
  std::function<qor::Result<boost::json::value>(const text::JSONItemSink& take)> items;
  std::function<qor::Result<std::string>()> text;
};

// The source of data already held as JSON text (kept by reference: it must outlive the source).
// An empty text is the data null.
ListSource TextSource(std::string_view text);

// FormatList without raw rows, of the records source reads one at a time: the same view as
// decoding the data (DecodeGeneric) and formatting ExtractRowsAndPage's records, but each record
// is formatted as it is read and then dropped, so the whole answer is never held as a document.
// Fails as the source does (DecodeGeneric's errors for a text).
qor::Result<ListView> FormatListText(const ListSource& source, const ListShape& shape,
                                     std::vector<Column> columns, const MetaSet& metas,
                                     RuleChooser choose);
qor::Result<ListView> FormatListText(std::string_view text, const ListShape& shape,
                                     std::vector<Column> columns, const MetaSet& metas,
                                     RuleChooser choose);

// The formatted list of a search answer: FormatListText, or with includeRaw FormatList of the
// decoded data (the raw rows need the whole document). Fails as FormatListText does.
qor::Result<ListView> FormatListAnswer(const ListSource& source, const ListShape& shape,
                                       std::vector<Column> columns, const MetaSet& metas,
                                       RuleChooser choose, bool includeRaw);
qor::Result<ListView> FormatListAnswer(std::string_view text, const ListShape& shape,
                                       std::vector<Column> columns, const MetaSet& metas,
                                       RuleChooser choose, bool includeRaw);

// One formatted record: columns and the row FormatRowsWithColumns gives for record.
DetailView FormatRecord(const boost::json::object& record, std::vector<Column> columns,
                        const MetaSet& metas, RuleChooser choose);

}  // namespace qor::dataformat::common
