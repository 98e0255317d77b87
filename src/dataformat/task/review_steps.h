// The steps of the review views.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dataformat/common/meta_set.h"
#include "dataformat/common/records.h"

namespace qor::dataformat::task {

// Whether a review flag's text is set: false for "", "0", "false" and "null" (trimmed, any
// case), true for anything else.
bool isTruthyReviewFlag(std::string_view text);

// The 42 built-in work-order fields, the 11 review fields and definitions, normalised
// (buildReviewFieldMetas).
common::MetaSet buildReviewFieldMetas(const std::vector<common::FieldMeta>& definitions);

// The names of the metas that pass keep, ordered by OrderID, equal ones by name in byte order
// (orderedMetaNames).
std::vector<std::string> orderedMetaNames(
    std::span<const common::FieldMeta> metas,
    const std::function<bool(const common::FieldMeta&)>& keep);

// The columns of the review list (reviewColumnsForFields); see FormatReviewSearchResult.
std::vector<common::Column> reviewColumnsForFields(const common::MetaSet& metas,
                                                   std::span<const std::string> fields,
                                                   std::int64_t reviewType, bool satisfaction);

// A history entry's content read as a JSON object (parseReviewDynamicContent): each key with the
// String of its value, in byte order of the keys; nothing when the trimmed content is no JSON
// object.
std::optional<std::map<std::string, std::string>> parseReviewDynamicContent(
    std::string_view content);

// A review item's value split once at "[ + + ]" into the old and the new value
// (splitReviewDynamicValue); without the separator the old value is "" and the new the whole.
std::pair<std::string, std::string> splitReviewDynamicValue(std::string_view value);

}  // namespace qor::dataformat::task
