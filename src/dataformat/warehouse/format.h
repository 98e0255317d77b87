// The readable ("formatted") views of the cloud warehouse: search answers and single records of
// materials, BOMs and replacements, each field a short display text.
//
// The columns are fixed (tables.h); a field a table lacks gets a column of its own name, shown as
// text. Nothing here does IO; only an undecodable answer and a detail answer of the wrong shape
// fail.
#pragma once

#include <boost/json/fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/form_view.h"
#include "dataformat/common/records.h"
#include "dataformat/warehouse/tables.h"
#include "errors/error.h"

namespace qor::dataformat::warehouse {

// The field names of a comma-separated list (--fields): trimmed, empty ones dropped. Never fails.
std::vector<std::string> ParseFieldList(std::string_view text);

// A price with exactly two decimals: "" for null; a number "12.50"; a text that reads whole as a
// floating-point number (not trimmed) the same, any other text as it stands; anything else
// String. Never fails.
std::string FormatPrice(const boost::json::value& v);

// The formatted list of a decoded search answer of kind: rows and page numbers as
// common::ListStyleShape finds them, the requested columns (else kind's defaults), each cell by
// kind's renderer; with includeRaw the rows as they came. Never fails.
common::ListView FormatDecodedSearch(Kind kind, const boost::json::value& data,
                                     std::span<const std::string> fields, bool includeRaw);

// One formatted record of kind: the requested columns (else the whole table). A material or BOM
// answer that is no object fails with "material not found in response" / "bom not found in
// response"; a replacement answer must be an object ("replacement not found in response") whose
// "replacementVO" is an object ("replacementVO not found in response"), shown flattened
// (FlattenReplacement).
qor::Result<common::DetailView> FormatDecodedDetail(Kind kind, const boost::json::value& data,
                                                    std::span<const std::string> fields);

// The search view of kind of the records source reads, formatted one at a time as they are
// read (the data whole only with includeRaw). Fails as the source does.
qor::Result<common::ListView> FormatSearch(Kind kind, const common::ListSource& source,
                                           std::span<const std::string> fields, bool includeRaw);

// The same for raw answers; they fail also with DecodeGeneric's error, unchanged.
qor::Result<common::ListView> FormatMaterialSearchResult(std::string_view raw,
                                                         std::span<const std::string> fields,
                                                         bool includeRaw);
qor::Result<common::ListView> FormatBomSearchResult(std::string_view raw,
                                                    std::span<const std::string> fields,
                                                    bool includeRaw);
qor::Result<common::ListView> FormatReplacementSearchResult(std::string_view raw,
                                                            std::span<const std::string> fields,
                                                            bool includeRaw);
qor::Result<common::DetailView> FormatMaterialDetailResult(std::string_view raw,
                                                           std::span<const std::string> fields);
qor::Result<common::DetailView> FormatBomDetailResult(std::string_view raw,
                                                      std::span<const std::string> fields);
qor::Result<common::DetailView> FormatReplacementDetailResult(std::string_view raw,
                                                              std::span<const std::string> fields);

// A replacement record with its nested materials lifted up: every key copied; an object under
// "originalId" sets originalId, originalSN and originalName from its id, sn and name, one under
// "replaceId" sets replaceId, replaceSN and replaceName alike (null for keys it lacks). Never
// fails.
boost::json::object FlattenReplacement(const boost::json::object& record);

}  // namespace qor::dataformat::warehouse
