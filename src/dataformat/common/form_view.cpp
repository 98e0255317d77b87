/*
 * Turns records into rows of text, with one rule per column chosen before any record is touched.
 * Lists take one of two paths: FormatList works on a decoded document and can keep the raw
 * records, while FormatListText formats records during parsing and afterwards selects the rows
 * that belong to the answer's list. Both use the same column rules and ExtractRowsAndPage, which
 * is what keeps their results alike. Rules are matched to columns by position, so the column
 * vector must not change between choosing the rules and formatting the last row.
 */
#include "dataformat/common/form_view.h"

#include <boost/json.hpp>

#include "dataformat/common/decode.h"
#include "dataformat/common/value_lookup.h"
#include "text/json.h"
#include "text/json_placeholders.h"

namespace qor::dataformat::common {
namespace {

// A column's definition and the rule chosen for it.
struct ColumnRule {
  FieldMeta meta;
  ValueRule rule;
};

std::vector<ColumnRule> columnRules(const std::vector<Column>& columns, const MetaSet& metas,
                                    RuleChooser choose) {
  std::vector<ColumnRule> out;
  out.reserve(columns.size());
  for (const auto& c : columns) {
    FieldMeta meta = ColumnMeta(metas, c);
    ValueRule rule = choose(meta);
    // choose has to run before this line, since meta is moved from here.
    out.push_back({std::move(meta), rule});
  }
  return out;
}

boost::json::object formatRow(const boost::json::object& record, const std::vector<Column>& columns,
                              const std::vector<ColumnRule>& rules,
                              const boost::json::storage_ptr& storage = {}) {
  // Sized for all columns up front. emplace leaves an existing key alone, so if two columns share
  // a Field, the first one's text stays.
  boost::json::object row(columns.size(), storage);
  for (std::size_t i = 0; i < columns.size(); ++i)
    row.emplace(columns[i].Field, rules[i].rule(record, rules[i].meta));
  return row;
}

// Appends the row of record to rows, cell by cell.
void addRow(RowList& rows, const boost::json::object& record, const std::vector<Column>& columns,
            const std::vector<ColumnRule>& rules) {
  rows.BeginRow();
  for (std::size_t i = 0; i < columns.size(); ++i)
    rows.AddString(columns[i].Field, rules[i].rule(record, rules[i].meta));
  rows.EndRow();
}

}  // namespace

const boost::json::value& ResolveFieldValue(const boost::json::object& record,
                                            const FieldMeta& meta) {
  if (meta.IsSystem) {
    const auto* own = record.if_contains(meta.FieldName);
    // A null at the top level does not count as a value: the look-up goes on to the attribute
    // object, just as for an absent key.
    if (own != nullptr && !own->is_null()) return *own;
  }
  const auto* attribute = record.if_contains("attribute");
  if (attribute == nullptr || !attribute->is_object()) return Absent();
  return ValueAt(attribute->get_object(), meta.FieldName);
}

FieldMeta ColumnMeta(const MetaSet& metas, const Column& column) {
  // Returns a copy, so the rules built from it do not depend on metas staying alive.
  if (const auto* m = metas.Find(column.Field)) return *m;
  FieldMeta m;
  m.FieldName = column.Field;
  m.DisplayName = column.Label;
  m.FormType = column.FormType;
  // Marking the unknown field as a system field makes ResolveFieldValue try the top level first
  // and then the attribute object, so its value is found in either place.
  m.IsSystem = true;
  return m;
}

RowList FormatRowsWithColumns(std::span<const boost::json::object* const> records,
                              const std::vector<Column>& columns, const MetaSet& metas,
                              RuleChooser choose) {
  auto rules = columnRules(columns, metas, choose);
  RowList rows;
  rows.reserve(records.size());
  for (const auto* record : records)
    addRow(rows, *record, columns, rules);
  return rows;
}

ListView FormatList(const RowsAndPage& found, std::vector<Column> columns, const MetaSet& metas,
                    RuleChooser choose, bool includeRaw) {
  ListView out;
  out.Page = found.page;
  out.Rows = FormatRowsWithColumns(found.rows, columns, metas, choose);
  // The columns are moved only after the rows have been made from them.
  out.Columns = std::move(columns);
  if (includeRaw) {
    boost::json::array raw;
    raw.reserve(found.rows.size());
    for (const auto* record : found.rows)
      raw.emplace_back(*record);
    // The array holds full copies of the records, so the view stays valid after the decoded
    // document is gone.
    out.RawRows = boost::json::value(std::move(raw));
  }
  return out;
}

ListSource TextSource(std::string_view text) {
  return ListSource{
      .items = [text](const text::JSONItemSink& take) -> qor::Result<boost::json::value> {
        // DecodeGeneric also reads an empty text as null, so an empty answer gives the same view
        // with or without raw rows.
        if (text.empty()) return boost::json::value(nullptr);
        return text::ParseJSONItems(text, {}, take);
      },
      .text = [text]() -> qor::Result<std::string> { return std::string(text); },
  };
}

qor::Result<ListView> FormatListText(const ListSource& source, const ListShape& shape,
                                     std::vector<Column> columns, const MetaSet& metas,
                                     RuleChooser choose) {
  auto rules = columnRules(columns, metas, choose);
  // Every outermost record of a list is formatted as it is read, whichever list it is in; the
  // document keeps placeholders numbering them, and the lists ExtractRowsAndPage picks give the
  // rows that are kept.
  RowList formatted;
  // Each call must add exactly one row, even for a record that is dropped later: the placeholder
  // numbers are used below as row positions in formatted.
  auto skeleton = source.items(
      [&](const boost::json::object& item) { addRow(formatted, item, columns, rules); });
  if (!skeleton) return qor::Fail(std::move(skeleton.error()));
  // The records found here are placeholders inside skeleton, not real records, so they serve only
  // to read the numbers back.
  auto found = ExtractRowsAndPage(*skeleton, shape);
  ListView out;
  out.Page = found.page;
  auto numbers = text::ItemNumbers(found.rows);
  // Mostly the answer holds one list, whose records are the rows in order.
  bool all = numbers.size() == formatted.size();
  // Equal counts are not enough, as the order could differ. With lists of 3 and 2 records where
  // the second is picked, numbers is {3, 4} against 5 formatted rows, so all is false and only
  // rows 3 and 4 are copied. With a single list of 3, numbers is {0, 1, 2} and the rows are moved
  // whole. No records at all also counts as a match.
  for (std::size_t i = 0; all && i < numbers.size(); ++i)
    all = numbers[i] == i;
  if (all) {
    out.Rows = std::move(formatted);
  } else {
    out.Rows.reserve(numbers.size());
    for (auto n : numbers)
      out.Rows.AppendFrom(formatted, n);
  }
  // Moved last because the sink above reads columns by reference during the parse.
  out.Columns = std::move(columns);
  return out;
}

qor::Result<ListView> FormatListText(std::string_view text, const ListShape& shape,
                                     std::vector<Column> columns, const MetaSet& metas,
                                     RuleChooser choose) {
  return FormatListText(TextSource(text), shape, std::move(columns), metas, choose);
}

qor::Result<ListView> FormatListAnswer(const ListSource& source, const ListShape& shape,
                                       std::vector<Column> columns, const MetaSet& metas,
                                       RuleChooser choose, bool includeRaw) {
  if (!includeRaw) return FormatListText(source, shape, std::move(columns), metas, choose);
  auto text = source.text();
  if (!text) return qor::Fail(std::move(text.error()));
  auto decoded = DecodeGeneric(*text);
  if (!decoded) return qor::Fail(std::move(decoded.error()));
  // decoded has to live through this call, since the extracted rows point into it.
  return FormatList(ExtractRowsAndPage(*decoded, shape), std::move(columns), metas, choose, true);
}

qor::Result<ListView> FormatListAnswer(std::string_view text, const ListShape& shape,
                                       std::vector<Column> columns, const MetaSet& metas,
                                       RuleChooser choose, bool includeRaw) {
  return FormatListAnswer(TextSource(text), shape, std::move(columns), metas, choose, includeRaw);
}

DetailView FormatRecord(const boost::json::object& record, std::vector<Column> columns,
                        const MetaSet& metas, RuleChooser choose) {
  DetailView out;
  // The rules are a temporary that lasts until formatRow returns, which is enough because the row
  // keeps only finished text.
  out.Row = formatRow(record, columns, columnRules(columns, metas, choose));
  out.Columns = std::move(columns);
  return out;
}

}  // namespace qor::dataformat::common
