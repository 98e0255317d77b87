/*
 * Formats the answers about parts by picking three things for a Kind, namely its field
 * definitions, its columns and its value rules, and handing them to the shared formatters in
 * common. List answers go through FormatList as text or through FormatDecodedList once decoded,
 * and both look for rows by the same shape. The personal search and the detail view decode the
 * whole answer first and then call their decoded counterparts. The personal search also carries
 * two totals beside its list, which are put back into the object when the result becomes JSON.
 */
#include "dataformat/part/format.h"

#include <boost/json.hpp>

#include "dataformat/common/columns.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/field_list.h"
#include "dataformat/common/form_view.h"
#include "dataformat/common/rows_page.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/part/value_rules.h"

namespace qor::dataformat::part {
namespace {

// The columns of kind for the requested fields, else its defaults.
std::vector<common::Column> columnsFor(Kind kind, std::span<const std::string> fields) {
  // Requested names replace the defaults instead of adding to them. Both are resolved against the
  // same definitions of the kind.
  if (!fields.empty()) return common::ColumnsForNames(Fields(kind), fields);
  return common::ColumnsForNames(Fields(kind), DefaultColumns(kind));
}

// A RuleChooser is a plain function: one per kind.
template <Kind K>
common::ValueRule chooser(const common::FieldMeta& meta) {
  // The kind is a template argument because a plain function pointer cannot carry a captured
  // value, and the chooser's only parameter is the field.
  return ChooseRule(K, meta);
}

common::RuleChooser chooserOf(Kind kind) {
  // Without a default case, a compiler that checks enum switches can report a Kind added without
  // its own chooser.
  switch (kind) {
    case Kind::Sparepart:
      return chooser<Kind::Sparepart>;
    case Kind::Detail:
      return chooser<Kind::Detail>;
    case Kind::Stock:
      return chooser<Kind::Stock>;
    case Kind::Holding:
      return chooser<Kind::Holding>;
    case Kind::StockRecord:
      return chooser<Kind::StockRecord>;
    case Kind::UseRecord:
      return chooser<Kind::UseRecord>;
  }
  // Reached only by a value outside the cases above; the function still has to return a chooser.
  return chooser<Kind::Sparepart>;
}

// Adds to an object that already holds the list's members. An empty total leaves its key out, and
// a present one is written as a string, not as a number.
void addTotals(boost::json::object& o, const PersonalSearchResult& r) {
  if (!r.SparepartCountTotal.empty()) o["sparepartCountTotal"] = r.SparepartCountTotal;
  if (!r.SparepartNumTotal.empty()) o["sparepartNumTotal"] = r.SparepartNumTotal;
}

}  // namespace

// Boost.JSON finds this by argument-dependent lookup when value_from is given a
// PersonalSearchResult. as_object throws for any other kind of value, so a ListView must convert
// to an object.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out,
                const PersonalSearchResult& r) {
  out = boost::json::value_from(r.Result);
  addTotals(out.as_object(), r);
}

boost::json::value ToValue(PersonalSearchResult&& r) {
  // Only the list is moved from. The two totals are separate members, still intact when addTotals
  // reads them below.
  boost::json::value out = common::ToValue(std::move(r.Result));
  addTotals(out.as_object(), r);
  return out;
}

std::vector<std::string> ParseFieldList(std::string_view text) {
  return common::ParseFieldList(text);
}

qor::Result<common::ListView> FormatList(Kind kind, const common::ListSource& source,
                                         std::span<const std::string> fields, bool includeRaw) {
  return common::FormatListAnswer(source, common::ListStyleShape(), columnsFor(kind, fields),
                                  Fields(kind), chooserOf(kind), includeRaw);
}

// Nothing is parsed here, so there is no error to return and the view comes back without a Result.
common::ListView FormatDecodedList(Kind kind, const boost::json::value& data,
                                   std::span<const std::string> fields, bool includeRaw) {
  auto found = common::ExtractRowsAndPage(data, common::ListStyleShape());
  return common::FormatList(found, columnsFor(kind, fields), Fields(kind), chooserOf(kind),
                            includeRaw);
}

// The four functions from here to FormatUseRecordResult differ only in the Kind they pass.
// Holdings have their own path because of their totals.
qor::Result<common::ListView> FormatSearchResult(std::string_view raw,
                                                 std::span<const std::string> fields,
                                                 bool includeRaw) {
  return FormatList(Kind::Sparepart, common::TextSource(raw), fields, includeRaw);
}

qor::Result<common::ListView> FormatStockSearchResult(std::string_view raw,
                                                      std::span<const std::string> fields,
                                                      bool includeRaw) {
  return FormatList(Kind::Stock, common::TextSource(raw), fields, includeRaw);
}

qor::Result<common::ListView> FormatStockRecordResult(std::string_view raw,
                                                      std::span<const std::string> fields,
                                                      bool includeRaw) {
  return FormatList(Kind::StockRecord, common::TextSource(raw), fields, includeRaw);
}

qor::Result<common::ListView> FormatUseRecordResult(std::string_view raw,
                                                    std::span<const std::string> fields,
                                                    bool includeRaw) {
  return FormatList(Kind::UseRecord, common::TextSource(raw), fields, includeRaw);
}

PersonalSearchResult FormatDecodedPersonalSearch(const boost::json::value& data,
                                                 std::span<const std::string> fields,
                                                 bool includeRaw) {
  PersonalSearchResult out;
  out.Result = FormatDecodedList(Kind::Holding, data, fields, includeRaw);
  // The totals are read from the top level of the answer only, even when the rows were found
  // deeper. A bare list has no place for them, so they stay empty and addTotals leaves them out.
  if (const auto* o = data.if_object()) {
    out.SparepartCountTotal = common::String(common::ValueAt(*o, "sparepartCountTotal"));
    out.SparepartNumTotal = common::String(common::ValueAt(*o, "sparepartNumTotal"));
  }
  return out;
}

qor::Result<PersonalSearchResult> FormatPersonalSearchResult(std::string_view raw,
                                                             std::span<const std::string> fields,
                                                             bool includeRaw) {
  // The answer is decoded whole because the totals sit beside the list, and FormatList would
  // return the list view alone.
  auto decoded = common::DecodeGeneric(raw);
  if (!decoded) return qor::Fail(std::move(decoded.error()));
  return FormatDecodedPersonalSearch(*decoded, fields, includeRaw);
}

qor::Result<common::DetailView> FormatDecodedDetail(const boost::json::value& data,
                                                    std::span<const std::string> fields) {
  const auto* record = data.if_object();
  // The object itself is taken as the record, with no search for one nested inside it. A list, a
  // string or null fails here, while an empty object passes.
  if (record == nullptr) return qor::Fail("sparepart not found in response");
  return common::FormatRecord(*record, columnsFor(Kind::Detail, fields), Fields(Kind::Detail),
                              chooserOf(Kind::Detail));
}

qor::Result<common::DetailView> FormatDetailResult(std::string_view raw,
                                                   std::span<const std::string> fields) {
  // Text that does not decode returns the decoder's error as it is; text that decodes to something
  // other than an object gets the "not found" error from FormatDecodedDetail.
  auto decoded = common::DecodeGeneric(raw);
  if (!decoded) return qor::Fail(std::move(decoded.error()));
  return FormatDecodedDetail(*decoded, fields);
}

}  // namespace qor::dataformat::part
