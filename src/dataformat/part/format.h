// The readable ("formatted") views of spare parts: the catalogue's search answer and one spare
// part, warehouse stock, personal holdings and the personal stock-change and use records, each
// field a short display text.
//
// Spare-part records have fixed fields (tables.h); no definitions are loaded. Columns come from
// the requested fields, else from the kind's default columns; a field the kind does not know
// gets a column of its own name, shown as text. Nothing here does IO; only an undecodable answer
// and a detail answer that is no object fail.
#pragma once

#include <boost/json/fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/form_view.h"
#include "dataformat/common/records.h"
#include "dataformat/part/tables.h"
#include "errors/error.h"

namespace qor::dataformat::part {

// A formatted list of personal holdings: the list, with the sums the service reports beside
// it. Its JSON holds the list's keys at the top level, then "sparepartCountTotal" and
// "sparepartNumTotal", each left out when empty.
struct PersonalSearchResult {
  common::ListView Result;
  std::string SparepartCountTotal;
  std::string SparepartNumTotal;

  bool operator==(const PersonalSearchResult&) const = default;
};

// The JSON value of r (boost::json::value_from finds it). Never fails.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out,
                const PersonalSearchResult& r);
// The same, moving r's rows in rather than copying them.
boost::json::value ToValue(PersonalSearchResult&& r);

// The field names of a comma-separated list (--fields): trimmed, empty ones dropped; a blank
// text gives none. Never fails.
std::vector<std::string> ParseFieldList(std::string_view text);

// The list view of kind of the records source reads, formatted one at a time as they are
// read (the data whole only with includeRaw). Fails as the source does.
qor::Result<common::ListView> FormatList(Kind kind, const common::ListSource& source,
                                         std::span<const std::string> fields, bool includeRaw);

// The formatted list of a decoded search answer of kind (not Detail): its rows are the object
// items of a bare non-empty list (page numbers 0), or of the first non-empty of "list",
// "content", "records", "rows" of an answer object, looked for in its "data" object when it has
// none; the page numbers are Int of "pageNum", "pageSize", "total" and "pages" (0 when they do
// not read). With includeRaw the rows as they came are kept as RawRows. Never fails.
common::ListView FormatDecodedList(Kind kind, const boost::json::value& data,
                                   std::span<const std::string> fields, bool includeRaw);

// The same for a raw answer of each kind. Fail only with the decoder's error, unchanged.
qor::Result<common::ListView> FormatSearchResult(std::string_view raw,
                                                 std::span<const std::string> fields,
                                                 bool includeRaw);
qor::Result<common::ListView> FormatStockSearchResult(std::string_view raw,
                                                      std::span<const std::string> fields,
                                                      bool includeRaw);
qor::Result<common::ListView> FormatStockRecordResult(std::string_view raw,
                                                      std::span<const std::string> fields,
                                                      bool includeRaw);
qor::Result<common::ListView> FormatUseRecordResult(std::string_view raw,
                                                    std::span<const std::string> fields,
                                                    bool includeRaw);

// The formatted list of a decoded answer of personal holdings, with String of the answer's
// "sparepartCountTotal" and "sparepartNumTotal" when it is an object. Never fails.
PersonalSearchResult FormatDecodedPersonalSearch(const boost::json::value& data,
                                                 std::span<const std::string> fields,
                                                 bool includeRaw);
// The same for a raw answer; fails only with the decoder's error, unchanged.
qor::Result<PersonalSearchResult> FormatPersonalSearchResult(std::string_view raw,
                                                             std::span<const std::string> fields,
                                                             bool includeRaw);

// One formatted spare part: the columns (by default every catalogue field) and the row of the
// answer object's own members. Fails with "sparepart not found in response" when the answer is
// no object.
qor::Result<common::DetailView> FormatDecodedDetail(const boost::json::value& data,
                                                    std::span<const std::string> fields);
// The same for a raw answer; fails also with the decoder's error, unchanged.
qor::Result<common::DetailView> FormatDetailResult(std::string_view raw,
                                                   std::span<const std::string> fields);

}  // namespace qor::dataformat::part
