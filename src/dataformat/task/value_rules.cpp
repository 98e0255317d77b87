/*
 * Turns one field of a work-order record into the text a view shows. chooseRule picks a function
 * from the name table, then the patterns and sets, then the form types, and falls back to plain
 * text; the caller then runs that function on each record. The rules keep no state: they read the
 * record through ValueAt or ResolveFieldValue and leave most formatting to the common helpers.
 * Name rules come first because many field names are not where the record keeps the value, as with
 * customer, which is read from customerEntity.name.
 */
#include "dataformat/task/value_rules.h"

#include <boost/json.hpp>
#include <string_view>

#include "dataformat/common/address.h"
#include "dataformat/common/date_time.h"
#include "dataformat/common/display_name.h"
#include "dataformat/common/duration.h"
#include "dataformat/common/form_rules.h"
#include "dataformat/common/join.h"
#include "dataformat/common/plain_text.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/task/tables.h"

namespace qor::dataformat::task {
namespace {

using boost::json::object;
using boost::json::value;
using common::FieldMeta;
using common::ListOf;
using common::ValueAt;
using common::ValueRule;

// Names of rating fields start with this (starEvaluate1, starEvaluate2, ...).
constexpr std::string_view kStarPrefix = "starEvaluate";

// Leaves the choice of where the value lies to ResolveFieldValue, unlike the name rules, which fix
// the path themselves.
std::string resolvedText(const object& record, const FieldMeta& meta) {
  return common::String(common::ResolveFieldValue(record, meta));
}

// ---- rules by field name ----

std::string stateRule(const object& r, const FieldMeta&) {
  return formatState(r);
}
std::string sourceRule(const object& r, const FieldMeta&) {
  return common::String(ValueAt(r, "source"));
}
std::string productRule(const object& r, const FieldMeta&) {
  // The record holds a list under "products", not "product"; the names of its items are joined.
  return common::FormatJoinMapField(ListOf(ValueAt(r, "products")), "name", ",");
}
std::string customerRule(const object& r, const FieldMeta&) {
  return common::String(ValueAt(r, "customerEntity", "name"));
}
std::string contactNameRule(const object& r, const FieldMeta&) {
  return common::String(ValueAt(r, "linkMan", "name"));
}
std::string contactPhoneRule(const object& r, const FieldMeta&) {
  return common::String(ValueAt(r, "linkMan", "phone"));
}
std::string synergiesRule(const object& r, const FieldMeta&) {
  return common::FormatJoinMapField(ListOf(ValueAt(r, "synergies")), "displayName", ",");
}
std::string executorTagsRule(const object& r, const FieldMeta&) {
  // Joined by "、", as tagEvaluates is, while products, synergies and service providers use ",".
  return common::FormatJoinMapField(ListOf(ValueAt(r, "executorTags")), "name", "、");
}
std::string allotUserRule(const object& r, const FieldMeta&) {
  return common::FormatDisplayName(ValueAt(r, "allotUser"));
}
std::string executorUserRule(const object& r, const FieldMeta&) {
  return common::FormatDisplayName(ValueAt(r, "executorUser"));
}
std::string createUserRule(const object& r, const FieldMeta&) {
  return common::FormatDisplayName(ValueAt(r, "createUser"));
}
std::string reviewUserRule(const object& r, const FieldMeta&) {
  return common::FormatDisplayName(ValueAt(r, "reviewUser"));
}
// A time the record holds at the top level under the field's own name.
std::string ownTimeRule(const object& r, const FieldMeta& m) {
  // One rule serves the seven time fields listed in nameRules because the field name is also the
  // record key. It reads the top level whatever IsSystem says, unlike dateTimeRule.
  return common::FormatDateTime(ValueAt(r, m.FieldName));
}
std::string allotTypeRule(const object& r, const FieldMeta&) {
  std::string type = common::String(ValueAt(r, "allotType"));
  // Any code other than these three shows as empty text.
  if (type == "1") return "手动派单";
  if (type == "2") return "工单池派单";
  if (type == "3") return "自动派单";
  return {};
}
std::string inApproveRule(const object& r, const FieldMeta&) {
  // Everything but "1" counts as not in approval, so this column is never blank.
  return common::String(ValueAt(r, "inApprove")) == "1" ? "审批中" : "未审批";
}
std::string repeatRepairRule(const object& r, const FieldMeta&) {
  std::string s = common::String(ValueAt(r, "attribute", "isRepeatRepair"));
  // A stored text is shown as it is; only an empty one becomes "否".
  return s.empty() ? "否" : s;
}
std::string paymentMethodRule(const object& r, const FieldMeta&) {
  return common::String(ValueAt(r, "attribute", "paymentMethod"));
}
std::string qualityStatusRule(const object& r, const FieldMeta&) {
  std::string s = common::String(ValueAt(r, "qualityEntity", "qualityStatus"));
  // An empty status stays empty; without this line it would fall through to "保外" and claim that
  // the warranty is over.
  if (s.empty()) return s;
  // Both the code "IN" and the label "保内" are accepted; any other non-empty text reads as "保外".
  return s == "IN" || s == "保内" ? "保内" : "保外";
}
// qualityStartTime and qualityEndTime, held in the record's qualityEntity.
std::string qualityTimeRule(const object& r, const FieldMeta& m) {
  // The field name is the key inside qualityEntity. The time is formatted first and then cut to
  // its date.
  return common::DatePart(common::FormatDateTime(ValueAt(r, "qualityEntity", m.FieldName)));
}
std::string approveInfoRule(const object& r, const FieldMeta&) {
  // Only tells whether there is something to look at. An empty list is not null, so it shows "查看"
  // too.
  return ValueAt(r, "approveInfoList").is_null() ? "" : "查看";
}
std::string serviceProvidersRule(const object& r, const FieldMeta&) {
  return common::FormatJoinMapField(ListOf(ValueAt(r, "serviceProviderSubForm")), "providerName",
                                    ",");
}
std::string evaStateRule(const object& r, const FieldMeta&) {
  // Int gives an optional; when it holds no integer the comparison is false and the result is
  // "未评价".
  return common::Int(ValueAt(r, "isEvaluated")) == 1 ? "已评价" : "未评价";
}
std::string evaDegreeRule(const object& r, const FieldMeta&) {
  // Reads the same record key as the manual review's degree column; the two fields differ in name,
  // not in source.
  return common::String(ValueAt(r, "degree"));
}
std::string evaContentRule(const object& r, const FieldMeta&) {
  return common::FormatPlainText(ValueAt(r, "evaluateContent"));
}
std::string reviewStateRule(const object& r, const FieldMeta&) {
  // The column is called reviewState, but the record keeps the code under isReviewed.
  return formatReviewStateLabel(ValueAt(r, "isReviewed"));
}
std::string tagEvaluatesRule(const object& r, const FieldMeta&) {
  return common::FormatJoin(ListOf(ValueAt(r, "esTaskEvaluateEntity", "tagEvaluates")), "、");
}

// ---- rules by name pattern or set ----

std::string starRatingRule(const object& r, const FieldMeta& m) {
  // The field name is used as the key, so a further numbered rating field works without a new
  // table row.
  return common::String(ValueAt(r, "esTaskEvaluateEntity", m.FieldName));
}
std::string durationRule(const object& r, const FieldMeta& m) {
  // patternRule hands out this rule only when DurationSource knows the name, so the key is never
  // empty here. For acceptUsedTimeStr the seconds come from acceptUsedTime.
  std::string d = common::FormatDuration(ValueAt(r, DurationSource(m.FieldName)));
  // The service's own preformatted text when the seconds give nothing to show.
  return d.empty() ? common::String(ValueAt(r, m.FieldName)) : d;
}
std::string faultLibraryRule(const object& r, const FieldMeta& m) {
  return common::String(ValueAt(r, "esFaultLibrary", m.FieldName));
}
std::string mileageRule(const object& r, const FieldMeta& m) {
  std::string s = common::String(ValueAt(r, m.FieldName));
  // A blank mileage shows as zero, while "12" becomes "12 km".
  if (s.empty()) return "0 km";
  s.append(" km");
  return s;
}

// The rule of a name that matches a pattern or set, nullptr for any other.
ValueRule patternRule(std::string_view name) {
  // The prefix and the sets do not overlap, so the order of these tests does not change the
  // outcome. An entry added to two sets would make it matter.
  if (name.starts_with(kStarPrefix)) return starRatingRule;
  if (IsFlagField(name)) return common::FlagFieldRule;
  if (!DurationSource(name).empty()) return durationRule;
  if (IsFaultLibraryField(name)) return faultLibraryRule;
  if (IsMileageField(name)) return mileageRule;
  return nullptr;
}

// ---- rules by form type ----

std::string formLikeRule(const object& r, const FieldMeta& m) {
  return formatFormLikeValue(r, m);
}
// A system field's time is read at the top level only, a custom field's in attribute only.
std::string dateTimeRule(const object& r, const FieldMeta& m) {
  // createTime and the other names in nameRules are taken before the form type is looked at;
  // reviewTime and evaluationTime, which have no name rule, end up here.
  return common::FormatDateTime(m.IsSystem ? ValueAt(r, m.FieldName)
                                           : ValueAt(r, "attribute", m.FieldName));
}
// Also the default: the text of a list is its items' texts joined by ",".
std::string textRule(const object& r, const FieldMeta& m) {
  return resolvedText(r, m);
}

using common::RuleTable;

// A row here overrides the field's form type. Without theirs, reviewUser would get the general
// "user" rule and qualityStartTime the general "date" rule, and neither would use the path set
// above.
const RuleTable& nameRules() {
  static const RuleTable rules = {
      {"state", stateRule},
      {"source", sourceRule},
      {"product", productRule},
      {"customer", customerRule},
      {"tlmName", contactNameRule},
      {"tlmPhone", contactPhoneRule},
      {"synergies", synergiesRule},
      {"executorTags", executorTagsRule},
      {"allotName", allotUserRule},
      {"executorName", executorUserRule},
      {"createUserName", createUserRule},
      {"reviewUser", reviewUserRule},
      {"acceptTime", ownTimeRule},
      {"allotTime", ownTimeRule},
      {"createTime", ownTimeRule},
      {"updateTime", ownTimeRule},
      {"completeTime", ownTimeRule},
      {"planStartTime", ownTimeRule},
      {"planEndTime", ownTimeRule},
      {"allotTypeStr", allotTypeRule},
      {"inApprove", inApproveRule},
      {"isRepeatRepair", repeatRepairRule},
      {"paymentMethod", paymentMethodRule},
      {"qualityStatus", qualityStatusRule},
      {"qualityStartTime", qualityTimeRule},
      {"qualityEndTime", qualityTimeRule},
      {"approveInfoList", approveInfoRule},
      {"serviceProviders", serviceProvidersRule},
      {"evaState", evaStateRule},
      {"evaDegree", evaDegreeRule},
      {"evaContent", evaContentRule},
      {"reviewState", reviewStateRule},
      {"tagEvaluates", tagEvaluatesRule},
  };
  return rules;
}

// A form type with no row, such as "text" or "number", ends in textRule.
const RuleTable& formTypeRules() {
  static const RuleTable rules = {
      {"tag", formLikeRule},
      {"select", formLikeRule},
      {"cascader", formLikeRule},
      {"currency", formLikeRule},
      {"location", formLikeRule},
      {"jsCodeBlock", formLikeRule},
      {"related_task", formLikeRule},
      {"relationProduct", formLikeRule},
      {"relationCustomer", formLikeRule},
      {"date", common::DateFieldRule},
      {"datetime", dateTimeRule},
      {"user", common::UserFieldRule},
      {"phone", textRule},
      {"address", common::AddressFieldRule},
      {"richtext", common::RichTextFieldRule},
      {"textarea", common::RichTextFieldRule},
  };
  return rules;
}

}  // namespace

ValueRule chooseRule(const FieldMeta& meta) {
  // The members stand in the order in which they are tried. The set is built on the first call, so
  // later calls only look up.
  static const common::RuleTables tables{nameRules(), patternRule, formTypeRules(), textRule};
  return common::ChooseRule(tables, meta);
}

std::string formatValue(const object& record, const FieldMeta& meta) {
  return chooseRule(meta)(record, meta);
}

std::string formatState(const object& record) {
  // A pause outranks everything else: a paused order shows "暂停中" even when a node name or a state
  // label is at hand.
  if (common::Int(ValueAt(record, "isPaused")) == 1) return "暂停中";
  // The node name counts only after a "normal" node; an empty name falls through to the state
  // code.
  if (common::String(ValueAt(record, "attribute", "lastCompletedNodeType")) == "normal") {
    std::string node = common::String(ValueAt(record, "attribute", "lastPassedNodeStateName"));
    if (!node.empty()) return node;
  }
  std::string code = common::String(ValueAt(record, "state"));
  std::string_view label = StateLabel(code);
  // "created" gives "待指派", while a code missing from the table is shown unchanged rather than as a
  // blank.
  return label.empty() ? code : std::string(label);
}

std::string formatFormLikeValue(const object& record, const FieldMeta& meta) {
  const value& v = common::ResolveFieldValue(record, meta);
  const auto* items = v.if_array();
  // An empty list takes the same way as a single value; only a list with items is joined, with the
  // full-width "，" and not the "," used for products.
  if (items == nullptr || items->empty()) return common::FormatDisplayName(v);
  return common::JoinDisplayNames(*items, "，");
}

std::string formatReviewStateLabel(const value& v) {
  auto n = common::Int(v);
  // "No integer" is kept apart from 0: the first gives empty text, the second "未回访". A 2 or a
  // negative number reaches "跟进中".
  if (!n) return {};
  if (*n == 0) return "未回访";
  if (*n == 1) return "已回访";
  return "跟进中";
}

}  // namespace qor::dataformat::task
