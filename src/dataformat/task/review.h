// The readable views of work-order reviews: the review search list, with its columns chosen by
// review type and by how satisfaction is collected (a satisfaction survey, star ratings or the
// legacy satisfaction columns), and the review history of one work order.
//
// The review list is a work-order list (format.h) with the 11 review fields added to the
// built-in ones (tables.h); its values follow the same rules.
#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/records.h"
#include "errors/error.h"

namespace qor::dataformat::task {

// The star-rating fields of the raw review configuration raw (the init answer): when its
// evaluateConfig.useStarEvaluate is truthy (isTruthyReviewFlag of its text), one field per item
// of evaluateConfig.starEvaluates, in order: the i-th (from 1) is "starEvaluate<i>", labelled
// with the item's display name (common::FormatDisplayName) or, when that is empty, the field
// name, a "text" system field shown by default with OrderID 600 + 10·(i − 1). None for anything
// else, an undecodable text included. Never fails.
std::vector<common::FieldMeta> BuildStarEvaluateMetas(std::string_view raw);

// The formatted review list of the raw search answer raw: FormatSearchResult with the review
// fields added and the review column choice. Without requested fields the columns are the
// defaults of reviewType (2: the evaluation list; any other: the manual review list); with
// satisfaction (the definitions hold satisfaction-survey fields) the legacy satisfaction columns
// are left out and every shown definition of Source "satisfaction" follows, in definition
// order; without it every shown star-rating field follows. Fails only with the decoder's error,
// unchanged.
qor::Result<common::ListView> FormatReviewSearchResult(
    std::string_view raw, std::span<const std::string> fields, bool includeRaw,
    const std::vector<common::FieldMeta>& definitions, std::int64_t reviewType, bool satisfaction);
// The same for an answer already decoded (the gathered pages of --all). Never fails.
common::ListView FormatDecodedReviewSearchResult(const boost::json::value& response,
                                                 std::span<const std::string> fields,
                                                 bool includeRaw,
                                                 const std::vector<common::FieldMeta>& definitions,
                                                 std::int64_t reviewType, bool satisfaction);

// The review history of the raw answer raw as a list under the six history columns (time,
// operator, action, item, oldValue, newValue), no page numbers. Each entry gives one row per
// review item its JSON-object content names (keys in byte order, "temp" left out; the value
// split once at "[ + + ]" into old and new), or one row with the content as the new value when
// the content is no JSON object. The action reads "暂存" for an entry whose content marks it as
// temporary, "完成回访" for "回访". Fails only with the decoder's error, unchanged.
qor::Result<common::ListView> FormatReviewDynamic(std::string_view raw);

}  // namespace qor::dataformat::task
