/*
 * Turns review search answers into a list view for display. The raw entry point decodes the text
 * and hands it to the decoded one, which merges the caller's definitions with the built-in fields
 * into one MetaSet, picks the columns from that set and then formats the rows against the same
 * set. Star-rating fields are built separately from a configuration answer; they reach the list as
 * part of the definitions passed in, where they are recognised again by their shared name prefix.
 */
#include <algorithm>
#include <boost/json.hpp>

#include "dataformat/common/columns.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/display_name.h"
#include "dataformat/common/form_view.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/task/review.h"
#include "dataformat/task/review_steps.h"
#include "dataformat/task/steps.h"
#include "dataformat/task/tables.h"
#include "dataformat/task/value_rules.h"
#include "text/ascii.h"

namespace qor::dataformat::task {
namespace {

constexpr std::string_view kStarPrefix = "starEvaluate";
constexpr std::int64_t kStarOrderFrom = 600;
constexpr std::int64_t kStarOrderStep = 10;

// Matches on the name prefix alone, so a definition from elsewhere whose name starts this way also
// counts as a star rating.
bool isStarRating(const common::FieldMeta& m) {
  return m.FieldName.starts_with(kStarPrefix);
}

}  // namespace

bool isTruthyReviewFlag(std::string_view text) {
  // Trimming and lowering come first, so " FALSE " reads as unset, while a text such as "no" still
  // counts as set.
  std::string s = text::LowerTrimmed(text);
  return !(s.empty() || s == "0" || s == "false" || s == "null");
}

std::vector<common::FieldMeta> BuildStarEvaluateMetas(std::string_view raw) {
  std::vector<common::FieldMeta> out;
  auto decoded = common::DecodeGeneric(raw);
  if (!decoded) return out;
  // config, o and ratings point into decoded, which therefore has to stay alive until the loop
  // ends.
  const auto& config = common::ValueAtPath(*decoded, {"evaluateConfig"});
  const auto* o = config.if_object();
  if (o == nullptr || !isTruthyReviewFlag(common::String(common::ValueAt(*o, "useStarEvaluate"))))
    return out;
  const auto* ratings = common::ValueAt(*o, "starEvaluates").if_array();
  if (ratings == nullptr) return out;
  out.reserve(ratings->size());
  std::int64_t i = 0;
  for (const auto& rating : *ratings) {
    // Counts each item, also one without a display name, so the number in a field name is always
    // its position in the configuration.
    ++i;
    common::FieldMeta m;
    m.FieldName = std::string(kStarPrefix) + std::to_string(i);
    m.DisplayName = common::FormatDisplayName(rating);
    if (m.DisplayName.empty()) m.DisplayName = m.FieldName;
    m.FormType = "text";
    m.IsSystem = true;
    m.Source = "system";
    m.Show = true;
    // The third rating gets 600 + 10 * 2 = 620.
    m.OrderID = kStarOrderFrom + kStarOrderStep * (i - 1);
    out.push_back(std::move(m));
  }
  return out;
}

common::MetaSet buildReviewFieldMetas(const std::vector<common::FieldMeta>& definitions) {
  return common::WithBuiltins(ReviewBuiltinMetas(), definitions);
}

std::vector<std::string> orderedMetaNames(
    std::span<const common::FieldMeta> metas,
    const std::function<bool(const common::FieldMeta&)>& keep) {
  std::vector<const common::FieldMeta*> kept;
  for (const auto& m : metas)
    if (keep(m)) kept.push_back(&m);
  // OrderID decides before the name, which keeps ratings in number order: starEvaluate2 (610)
  // precedes starEvaluate10 (690), though byte order alone would swap them. Metas equal in both
  // keep their input order.
  std::stable_sort(kept.begin(), kept.end(), [](const auto* a, const auto* b) {
    if (a->OrderID != b->OrderID) return a->OrderID < b->OrderID;
    return a->FieldName < b->FieldName;
  });
  std::vector<std::string> names;
  names.reserve(kept.size());
  for (const auto* m : kept)
    names.push_back(m->FieldName);
  return names;
}

std::vector<common::Column> reviewColumnsForFields(const common::MetaSet& metas,
                                                   std::span<const std::string> fields,
                                                   std::int64_t reviewType, bool satisfaction) {
  // Requested fields win outright: review type, satisfaction and the Show flags then play no part.
  if (!fields.empty()) return common::ColumnsForNames(metas, fields);
  std::vector<std::string> names;
  for (auto name : ReviewDefaultColumns(reviewType))
    if (!satisfaction || !IsLegacySatisfactionColumn(name)) names.emplace_back(name);
  // The extras follow the defaults, sorted by OrderID and then name. The two kinds exclude each
  // other: a satisfaction list gets no star ratings added here, and the other way round.
  auto extra = satisfaction ? orderedMetaNames(metas.All(),
                                               [](const common::FieldMeta& m) {
                                                 return m.Show && m.Source == "satisfaction";
                                               })
                            : orderedMetaNames(metas.All(), [](const common::FieldMeta& m) {
                                return m.Show && isStarRating(m);
                              });
  names.insert(names.end(), extra.begin(), extra.end());
  return common::ColumnsForNames(metas, names);
}

qor::Result<common::ListView> FormatReviewSearchResult(
    std::string_view raw, std::span<const std::string> fields, bool includeRaw,
    const std::vector<common::FieldMeta>& definitions, std::int64_t reviewType, bool satisfaction) {
  auto decoded = common::DecodeGeneric(raw);
  if (!decoded) return qor::Fail(std::move(decoded.error()));
  return FormatDecodedReviewSearchResult(*decoded, fields, includeRaw, definitions, reviewType,
                                         satisfaction);
}

common::ListView FormatDecodedReviewSearchResult(const boost::json::value& response,
                                                 std::span<const std::string> fields,
                                                 bool includeRaw,
                                                 const std::vector<common::FieldMeta>& definitions,
                                                 std::int64_t reviewType, bool satisfaction) {
  auto found = common::ExtractRowsAndPage(response, taskListShape());
  auto metas = buildReviewFieldMetas(definitions);
  // Needs the finished metas, since column names are resolved against them.
  auto columns = reviewColumnsForFields(metas, fields, reviewType, satisfaction);
  return common::FormatList(found, std::move(columns), metas, chooseRule, includeRaw);
}

}  // namespace qor::dataformat::task
