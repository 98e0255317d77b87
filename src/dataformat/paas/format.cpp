/*
 * Turns form records into rows of display text. A record's values are indexed by name, those names
 * join the template's definitions in a MetaSet, the MetaSet and the requested fields give the
 * columns, and a RowFormatter fills the cells. The search over raw text formats records during
 * parsing, before all names are known, and afterwards either adds the cells still missing or
 * starts again on the decoded answer. An index points into its record and a formatter refers to
 * its MetaSet, so the record and the set must live longer.
 */
#include "dataformat/paas/format.h"

#include <boost/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "dataformat/common/columns.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/field_list.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/paas/field_metas.h"
#include "dataformat/paas/record.h"
#include "dataformat/paas/tables.h"
#include "dataformat/paas/values.h"
#include "text/json.h"
#include "text/json_placeholders.h"

namespace qor::dataformat::paas {
namespace {

using common::Column;
using common::MetaSet;

// The order is the priority: the first key holding a non-empty array supplies the rows.
constexpr std::string_view kRowKeys[] = {"content", "list", "records", "rows"};

// The keys are alternatives in order of preference. A number that is absent or does not read as an
// integer becomes 0.
std::int64_t pageNumber(const boost::json::object& o,
                        std::initializer_list<std::string_view> keys) {
  return common::Int(common::FirstNonEmpty(o, keys)).value_or(0);
}

// The rows are pointers into the decoded answer, which must stay alive and unchanged while they
// are used.
struct RowsAndPage {
  std::vector<const boost::json::object*> rows;
  common::PageInfo page;
};

void objectItems(const boost::json::array& list, std::vector<const boost::json::object*>& out) {
  for (const auto& item : list)
    if (const auto* o = item.if_object()) out.push_back(o);
}

// extractFormRowsAndPage: a loop, not recursion, as an answer may nest "data" deeply.
RowsAndPage extractRowsAndPage(const boost::json::value& v) {
  RowsAndPage out;
  // A bare list has no object to hold page numbers, so page keeps its defaults.
  if (const auto* list = v.if_array()) {
    objectItems(*list, out.rows);
    return out;
  }
  const auto* at = v.if_object();
  while (at != nullptr) {
    for (auto key : kRowKeys) {
      const auto* list = at->if_contains(key);
      // An empty array does not end the search: with "content" empty and "list" filled, the rows
      // come from "list".
      if (list == nullptr || !list->is_array() || list->get_array().empty()) continue;
      objectItems(list->get_array(), out.rows);
      break;
    }
    const boost::json::object* inner = nullptr;
    // The descent goes on only while no record was found, and follows one object per level, "data"
    // before "result".
    if (out.rows.empty()) {
      for (auto key : {"data", "result"}) {
        const auto* nested = at->if_contains(key);
        if (nested != nullptr && nested->is_object()) {
          inner = &nested->get_object();
          break;
        }
      }
    }
    // Page numbers come from the level where the descent stops, never from the levels above it.
    // For {"total":5,"data":{"list":[{}],"pageNum":2}} the page is 2 and the total is 0, as the
    // outer 5 is not carried down.
    if (inner == nullptr) {
      out.page.Page = pageNumber(*at, {"pageNum", "page", "number"});
      out.page.PageSize = pageNumber(*at, {"pageSize", "size"});
      out.page.TotalElements = pageNumber(*at, {"totalElements", "total"});
      out.page.TotalPages = pageNumber(*at, {"totalPages", "pages"});
    }
    at = inner;
  }
  return out;
}

// The names of a search's columns (columnsForSearchFields).
std::vector<Column> searchColumns(const MetaSet& metas, std::span<const std::string> fields) {
  if (!fields.empty()) return common::ColumnsForNames(metas, fields);
  // The default columns come first. A shown field that is also a default is listed twice here, and
  // ColumnsForNames keeps only its first place.
  std::vector<std::string_view> names(DefaultSearchColumns().begin(), DefaultSearchColumns().end());
  for (const auto& m : metas.All())
    if (m.Show) names.push_back(m.FieldName);
  return common::ColumnsForNames(metas, std::span<const std::string_view>(names));
}

// The value names of indexes that definitions do not know, in order of first appearance.
std::vector<std::string> valueNames(const std::vector<ValueIndex>& indexes) {
  // Names the template already defines are returned too; BuildFieldMetas adds a field only for
  // those it does not have.
  std::vector<std::string> out;
  // The views refer to the names held by indexes, which do not move here. Views of the strings in
  // out would dangle when that vector grows.
  std::unordered_set<std::string_view> seen;
  for (const auto& index : indexes)
    for (const auto& [name, entry] : index.All())
      if (seen.insert(name).second) out.push_back(name);
  return out;
}

}  // namespace

std::vector<std::string> ParseFieldList(std::string_view text) {
  return common::ParseFieldList(text);
}

// Unlike searchColumns, this puts no default columns ahead of the shown ones.
std::vector<Column> ColumnsForFields(const MetaSet& metas, std::span<const std::string> names) {
  if (!names.empty()) return common::ColumnsForNames(metas, names);
  std::vector<std::string_view> shown;
  for (const auto& m : metas.All())
    if (m.Show) shown.push_back(m.FieldName);
  return common::ColumnsForNames(metas, std::span<const std::string_view>(shown));
}

qor::Result<common::DetailView> FormatFormDetail(
    const boost::json::value& data, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions) {
  const auto* record = data.if_object();
  if (record == nullptr) return qor::Fail("form content not found in response");
  // A vector of one, because valueNames takes the indexes of many records.
  std::vector<ValueIndex> index;
  index.emplace_back(*record);
  auto names = valueNames(index);
  MetaSet metas = BuildFieldMetas(definitions, names);
  common::DetailView out;
  out.Columns = ColumnsForFields(metas, fields);
  out.Row = RowFormatter(metas, out.Columns).Format(*record, index.front());
  return out;
}

qor::Result<common::DetailView> FormatFormDetailResult(
    std::string_view raw, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions) {
  auto decoded = common::DecodeGeneric(raw);
  if (!decoded) return qor::Fail(std::move(decoded.error()));
  return FormatFormDetail(*decoded, fields, definitions);
}

common::ListView FormatFormSearch(const boost::json::value& data,
                                  std::span<const std::string> fields,
                                  const std::vector<common::FieldMeta>& definitions,
                                  bool includeRaw) {
  auto found = extractRowsAndPage(data);
  // Each index has the position of its row. All are built before the columns are chosen, since a
  // name used only by the last record still gives every row a column.
  std::vector<ValueIndex> indexes;
  indexes.reserve(found.rows.size());
  for (const auto* row : found.rows)
    indexes.emplace_back(*row);
  MetaSet metas = BuildFieldMetas(definitions, valueNames(indexes));
  common::ListView out;
  out.Page = found.page;
  out.Columns = searchColumns(metas, fields);
  RowFormatter formatter(metas, out.Columns);
  // One arena serves all rows: they are built once and freed together, when the last value using
  // it is gone.
  auto storage = boost::json::make_shared_resource<boost::json::monotonic_resource>();
  out.Rows.reserve(found.rows.size());
  for (std::size_t i = 0; i < found.rows.size(); ++i)
    out.Rows.push_back(formatter.Format(*found.rows[i], indexes[i], storage));
  if (includeRaw) {
    // The records are copied, so RawRows does not depend on data afterwards.
    boost::json::array raw;
    raw.reserve(found.rows.size());
    for (const auto* row : found.rows)
      raw.emplace_back(*row);
    out.RawRows = boost::json::value(std::move(raw));
  }
  return out;
}

qor::Result<common::ListView> FormatFormSearchText(
    std::string_view raw, std::span<const std::string> fields,
    const std::vector<common::FieldMeta>& definitions) {
  // The columns the template alone gives; a record's values may name fields it does not know
  // (shown text fields of their own), whose cells are kept beside the row until the columns are
  // known.
  MetaSet base = BuildFieldMetas(definitions, {});
  std::vector<Column> columns = searchColumns(base, fields);
  RowFormatter formatter(base, columns);
  // With requested fields the columns are already final: a requested name the template lacks is a
  // text column of its own, which formatter fills. No extra cells are then collected.
  bool chosen = !fields.empty();
  auto storage = boost::json::make_shared_resource<boost::json::monotonic_resource>();
  struct Pending {
    boost::json::object row;
    std::vector<std::pair<std::string, std::string>> extra;
  };
  std::vector<Pending> formatted;
  // Empty text skips the parsing and leaves a null value here, which gives the columns but no
  // rows.
  qor::Result<boost::json::value> skeleton;
  if (!raw.empty()) {
    skeleton = text::ParseJSONItems(raw, {}, [&](const boost::json::object& item) {
      // The index points into item, which is dropped after this call, so only finished texts are
      // kept in Pending.
      ValueIndex index(item);
      Pending p{formatter.Format(item, index, storage), {}};
      if (!chosen) {
        for (const auto& [name, entry] : index.All()) {
          if (base.Find(name) != nullptr) continue;
          // This matches the text field BuildFieldMetas later adds for the same name, so the text
          // made now fits that column.
          common::FieldMeta meta;
          meta.FieldName = name;
          meta.DisplayName = name;
          meta.FormType = "text";
          p.extra.emplace_back(name,
                               FormatFormValue(entry, base, meta, RenderingOf(meta.FormType)));
        }
      }
      formatted.push_back(std::move(p));
    });
    if (!skeleton) return qor::Fail(std::move(skeleton.error()));
  }
  auto found = extractRowsAndPage(*skeleton);
  // Each number is a position in formatted, for a row the extraction picked. An object that was
  // parsed but not picked is therefore not shown.
  std::vector<std::size_t> order = text::ItemNumbers(found.rows);
  // The fields the records name beyond the template's, and whether every record names each.
  std::vector<std::string> extraNames;
  std::unordered_map<std::string, std::size_t> extraCount;
  for (auto k : order) {
    for (const auto& [name, text] : formatted[k].extra) {
      // A record's index holds a name once, so the count is the number of records that have it.
      // extraNames keeps the order of first appearance, which the map does not.
      auto [it, added] = extraCount.try_emplace(name, 0);
      if (added) extraNames.push_back(name);
      ++it->second;
    }
  }
  for (const auto& [name, count] : extraCount) {
    // With three rows, a name that two of them hold counts 2 and leads to the second read.
    if (count != order.size()) {
      // A record lacks a field another names: its cell comes from the record itself, so read
      // the answer whole.
      formatted.clear();
      auto decoded = common::DecodeGeneric(
          raw, boost::json::make_shared_resource<boost::json::monotonic_resource>());
      if (!decoded) return qor::Fail(std::move(decoded.error()));
      return FormatFormSearch(*decoded, fields, definitions, false);
    }
  }
  common::ListView out;
  out.Page = found.page;
  out.Rows.reserve(order.size());
  if (extraNames.empty()) {
    for (auto k : order)
      out.Rows.push_back(std::move(formatted[k].row));
    out.Columns = std::move(columns);
    return out;
  }
  // The added fields can change the order of the columns, so the columns are chosen anew and each
  // row is rebuilt to follow them.
  MetaSet metas = BuildFieldMetas(definitions, extraNames);
  out.Columns = searchColumns(metas, fields);
  for (auto k : order) {
    auto& p = formatted[k];
    // The row shares its storage with the cells already formatted, so moving a cell in takes over
    // its memory instead of copying it.
    boost::json::object row(out.Columns.size(), storage);
    for (const auto& c : out.Columns) {
      if (auto* cell = p.row.if_contains(c.Field)) {
        row.emplace(c.Field, std::move(*cell));
        continue;
      }
      for (auto& [name, text] : p.extra) {
        if (name == c.Field) {
          row.emplace(c.Field, std::move(text));
          break;
        }
      }
    }
    out.Rows.push_back(std::move(row));
    // Releases the record's extra texts as soon as its row is done, so they do not pile up beside
    // the finished rows.
    p = Pending{};
  }
  return out;
}

}  // namespace qor::dataformat::paas
