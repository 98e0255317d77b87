#include "dataformat/task/value_rules.h"

#include <boost/json.hpp>
#include <string_view>
#include <unordered_map>

#include "dataformat/common/address.h"
#include "dataformat/common/date_time.h"
#include "dataformat/common/display_name.h"
#include "dataformat/common/duration.h"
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
using common::ValueRule;

// Names of rating fields start with this (starEvaluate1, starEvaluate2, ...).
constexpr std::string_view kStarPrefix = "starEvaluate";

const value& at(const object& record, std::string_view key) {
  return common::ValueAt(record, key);
}

// record.outer.inner: absent when outer is missing or no object.
const value& at(const object& record, std::string_view outer, std::string_view inner) {
  const auto* o = record.if_contains(outer);
  if (o == nullptr || !o->is_object()) return common::Absent();
  return common::ValueAt(o->get_object(), inner);
}

// v as a list; anything else counts as an empty one.
const boost::json::array& list(const value& v) {
  static const boost::json::array empty;
  const auto* a = v.if_array();
  return a == nullptr ? empty : *a;
}

std::string resolvedText(const object& record, const FieldMeta& meta) {
  return common::String(common::ResolveFieldValue(record, meta));
}

// ---- rules by field name ----

std::string stateRule(const object& r, const FieldMeta&) {
  return formatState(r);
}
std::string sourceRule(const object& r, const FieldMeta&) {
  return common::String(at(r, "source"));
}
std::string productRule(const object& r, const FieldMeta&) {
  return common::FormatJoinMapField(list(at(r, "products")), "name", ",");
}
std::string customerRule(const object& r, const FieldMeta&) {
  return common::String(at(r, "customerEntity", "name"));
}
std::string contactNameRule(const object& r, const FieldMeta&) {
  return common::String(at(r, "linkMan", "name"));
}
std::string contactPhoneRule(const object& r, const FieldMeta&) {
  return common::String(at(r, "linkMan", "phone"));
}
std::string synergiesRule(const object& r, const FieldMeta&) {
  return common::FormatJoinMapField(list(at(r, "synergies")), "displayName", ",");
}
std::string executorTagsRule(const object& r, const FieldMeta&) {
  return common::FormatJoinMapField(list(at(r, "executorTags")), "name", "、");
}
std::string allotUserRule(const object& r, const FieldMeta&) {
  return common::FormatDisplayName(at(r, "allotUser"));
}
std::string executorUserRule(const object& r, const FieldMeta&) {
  return common::FormatDisplayName(at(r, "executorUser"));
}
std::string createUserRule(const object& r, const FieldMeta&) {
  return common::FormatDisplayName(at(r, "createUser"));
}
std::string reviewUserRule(const object& r, const FieldMeta&) {
  return common::FormatDisplayName(at(r, "reviewUser"));
}
// A time the record holds at the top level under the field's own name.
std::string ownTimeRule(const object& r, const FieldMeta& m) {
  return common::FormatDateTime(at(r, m.FieldName));
}
std::string allotTypeRule(const object& r, const FieldMeta&) {
  std::string type = common::String(at(r, "allotType"));
  if (type == "1") return "手动派单";
  if (type == "2") return "工单池派单";
  if (type == "3") return "自动派单";
  return {};
}
std::string inApproveRule(const object& r, const FieldMeta&) {
  return common::String(at(r, "inApprove")) == "1" ? "审批中" : "未审批";
}
std::string repeatRepairRule(const object& r, const FieldMeta&) {
  std::string s = common::String(at(r, "attribute", "isRepeatRepair"));
  return s.empty() ? "否" : s;
}
std::string paymentMethodRule(const object& r, const FieldMeta&) {
  return common::String(at(r, "attribute", "paymentMethod"));
}
std::string qualityStatusRule(const object& r, const FieldMeta&) {
  std::string s = common::String(at(r, "qualityEntity", "qualityStatus"));
  if (s.empty()) return s;
  return s == "IN" || s == "保内" ? "保内" : "保外";
}
// qualityStartTime and qualityEndTime, held in the record's qualityEntity.
std::string qualityTimeRule(const object& r, const FieldMeta& m) {
  return common::DatePart(common::FormatDateTime(at(r, "qualityEntity", m.FieldName)));
}
std::string approveInfoRule(const object& r, const FieldMeta&) {
  return at(r, "approveInfoList").is_null() ? "" : "查看";
}
std::string serviceProvidersRule(const object& r, const FieldMeta&) {
  return common::FormatJoinMapField(list(at(r, "serviceProviderSubForm")), "providerName", ",");
}
std::string evaStateRule(const object& r, const FieldMeta&) {
  return common::Int(at(r, "isEvaluated")) == 1 ? "已评价" : "未评价";
}
std::string evaDegreeRule(const object& r, const FieldMeta&) {
  return common::String(at(r, "degree"));
}
std::string evaContentRule(const object& r, const FieldMeta&) {
  return common::FormatPlainText(at(r, "evaluateContent"));
}
std::string reviewStateRule(const object& r, const FieldMeta&) {
  return formatReviewStateLabel(at(r, "isReviewed"));
}
std::string tagEvaluatesRule(const object& r, const FieldMeta&) {
  return common::FormatJoin(list(at(r, "esTaskEvaluateEntity", "tagEvaluates")), "、");
}

// ---- rules by name pattern or set ----

std::string starRatingRule(const object& r, const FieldMeta& m) {
  return common::String(at(r, "esTaskEvaluateEntity", m.FieldName));
}
std::string flagRule(const object& r, const FieldMeta& m) {
  return common::Int(at(r, m.FieldName)) == 1 ? "是" : "否";
}
std::string durationRule(const object& r, const FieldMeta& m) {
  std::string d = common::FormatDuration(at(r, DurationSource(m.FieldName)));
  // The service's own preformatted text when the seconds give nothing to show.
  return d.empty() ? common::String(at(r, m.FieldName)) : d;
}
std::string faultLibraryRule(const object& r, const FieldMeta& m) {
  return common::String(at(r, "esFaultLibrary", m.FieldName));
}
std::string mileageRule(const object& r, const FieldMeta& m) {
  std::string s = common::String(at(r, m.FieldName));
  if (s.empty()) return "0 km";
  s.append(" km");
  return s;
}

// ---- rules by form type ----

std::string formLikeRule(const object& r, const FieldMeta& m) {
  return formatFormLikeValue(r, m);
}
std::string dateRule(const object& r, const FieldMeta& m) {
  return common::DatePart(common::FormatDateTime(common::ResolveFieldValue(r, m)));
}
// A system field's time is read at the top level only, a custom field's in attribute only.
std::string dateTimeRule(const object& r, const FieldMeta& m) {
  return common::FormatDateTime(m.IsSystem ? at(r, m.FieldName) : at(r, "attribute", m.FieldName));
}
std::string userRule(const object& r, const FieldMeta& m) {
  return common::FormatDisplayName(common::ResolveFieldValue(r, m));
}
std::string addressRule(const object& r, const FieldMeta& m) {
  return common::FormatAddress(common::ResolveFieldValue(r, m));
}
std::string richTextRule(const object& r, const FieldMeta& m) {
  return common::FormatPlainText(common::ResolveFieldValue(r, m));
}
// Also the default: the text of a list is its items' texts joined by ",".
std::string textRule(const object& r, const FieldMeta& m) {
  return resolvedText(r, m);
}

using RuleTable = std::unordered_map<std::string_view, ValueRule>;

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
      {"date", dateRule},
      {"datetime", dateTimeRule},
      {"user", userRule},
      {"phone", textRule},
      {"address", addressRule},
      {"richtext", richTextRule},
      {"textarea", richTextRule},
  };
  return rules;
}

}  // namespace

ValueRule chooseRule(const FieldMeta& meta) {
  const std::string& name = meta.FieldName;
  if (auto it = nameRules().find(name); it != nameRules().end()) return it->second;
  if (name.starts_with(kStarPrefix)) return starRatingRule;
  if (IsFlagField(name)) return flagRule;
  if (!DurationSource(name).empty()) return durationRule;
  if (IsFaultLibraryField(name)) return faultLibraryRule;
  if (IsMileageField(name)) return mileageRule;
  if (auto it = formTypeRules().find(meta.FormType); it != formTypeRules().end()) return it->second;
  return textRule;
}

std::string formatValue(const object& record, const FieldMeta& meta) {
  return chooseRule(meta)(record, meta);
}

std::string formatState(const object& record) {
  if (common::Int(at(record, "isPaused")) == 1) return "暂停中";
  if (common::String(at(record, "attribute", "lastCompletedNodeType")) == "normal") {
    std::string node = common::String(at(record, "attribute", "lastPassedNodeStateName"));
    if (!node.empty()) return node;
  }
  std::string code = common::String(at(record, "state"));
  std::string_view label = StateLabel(code);
  return label.empty() ? code : std::string(label);
}

std::string formatFormLikeValue(const object& record, const FieldMeta& meta) {
  const value& v = common::ResolveFieldValue(record, meta);
  const auto* items = v.if_array();
  if (items == nullptr || items->empty()) return common::FormatDisplayName(v);
  return common::JoinDisplayNames(*items, "，");
}

std::string formatReviewStateLabel(const value& v) {
  auto n = common::Int(v);
  if (!n) return {};
  if (*n == 0) return "未回访";
  if (*n == 1) return "已回访";
  return "跟进中";
}

}  // namespace qor::dataformat::task
