#include "dataformat/event/value_rules.h"

#include <boost/json.hpp>
#include <string_view>
#include <unordered_map>

#include "dataformat/common/address.h"
#include "dataformat/common/date_time.h"
#include "dataformat/common/display_name.h"
#include "dataformat/common/join.h"
#include "dataformat/common/plain_text.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/event/tables.h"

namespace qor::dataformat::event {
namespace {

using boost::json::object;
using boost::json::value;
using common::FieldMeta;
using common::ValueRule;

constexpr std::string_view kAddressParts[] = {"province", "city", "dist", "address"};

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

bool isOne(const value& v) {
  return common::Int(v) == 1;
}

// ---- rules by field name ----

std::string stateRule(const object& r, const FieldMeta&) {
  std::string code = effectiveEventState(r);
  std::string_view label = StateLabel(code);
  return label.empty() ? code : std::string(label);
}
std::string taskNoRule(const object& r, const FieldMeta&) {
  return formatRelatedTaskNo(r);
}
std::string addressRule(const object& r, const FieldMeta&) {
  return formatCusAddress(at(r, "cusAddress"));
}
std::string customerNameRule(const object& r, const FieldMeta&) {
  return common::FormatPlainText(at(r, "cusName"));
}
std::string productRule(const object& r, const FieldMeta&) {
  return common::FormatJoinMapField(list(at(r, "products")), "name", "、");
}
std::string inApproveRule(const object& r, const FieldMeta&) {
  return isOne(at(r, "inApprove")) ? "审批中" : "未审批";
}
std::string isEvaluateRule(const object& r, const FieldMeta&) {
  return isOne(at(r, "isEvaluate")) ? "已评价" : "未评价";
}
std::string tagEvaluatesRule(const object& r, const FieldMeta&) {
  return common::String(at(r, "evaluate", "tagEvaluates"));
}
std::string reviewerStateRule(const object& r, const FieldMeta&) {
  return isOne(at(r, "reviewerState")) ? "已回访" : "未回访";
}

// ---- the flag fields ----

std::string flagRule(const object& r, const FieldMeta& m) {
  return isOne(at(r, m.FieldName)) ? "是" : "否";
}

// ---- rules by form type ----

std::string dateRule(const object& r, const FieldMeta& m) {
  return common::DatePart(common::FormatDateTime(common::ResolveFieldValue(r, m)));
}
std::string dateTimeRule(const object& r, const FieldMeta& m) {
  return common::FormatDateTime(common::ResolveFieldValue(r, m));
}
std::string userRule(const object& r, const FieldMeta& m) {
  return common::FormatDisplayName(common::ResolveFieldValue(r, m));
}
std::string formAddressRule(const object& r, const FieldMeta& m) {
  return common::FormatAddress(common::ResolveFieldValue(r, m));
}
std::string richTextRule(const object& r, const FieldMeta& m) {
  return common::FormatPlainText(common::ResolveFieldValue(r, m));
}
// Every other form type: a list shows its items' names joined by "，".
std::string defaultRule(const object& r, const FieldMeta& m) {
  const value& v = common::ResolveFieldValue(r, m);
  if (const auto* items = v.if_array(); items != nullptr && !items->empty())
    return common::JoinDisplayNames(*items, "，");
  return common::String(v);
}

using RuleTable = std::unordered_map<std::string_view, ValueRule>;

const RuleTable& nameRules() {
  static const RuleTable rules = {
      {"state", stateRule},
      {"taskNo", taskNoRule},
      {"address", addressRule},
      {"cusName", customerNameRule},
      {"product", productRule},
      {"inApprove", inApproveRule},
      {"isEvaluate", isEvaluateRule},
      {"tagEvaluates", tagEvaluatesRule},
      {"reviewerState", reviewerStateRule},
  };
  return rules;
}

const RuleTable& formTypeRules() {
  static const RuleTable rules = {
      {"date", dateRule},           {"datetime", dateTimeRule}, {"user", userRule},
      {"address", formAddressRule}, {"richtext", richTextRule}, {"textarea", richTextRule},
  };
  return rules;
}

}  // namespace

ValueRule chooseRule(const FieldMeta& meta) {
  if (auto it = nameRules().find(meta.FieldName); it != nameRules().end()) return it->second;
  if (IsFlagField(meta.FieldName)) return flagRule;
  if (auto it = formTypeRules().find(meta.FormType); it != formTypeRules().end()) return it->second;
  return defaultRule;
}

std::string formatValue(const object& record, const FieldMeta& meta) {
  return chooseRule(meta)(record, meta);
}

std::string effectiveEventState(const object& record) {
  if (isOne(at(record, "isPaused"))) return "paused";
  return common::String(at(record, "state"));
}

std::string formatCusAddress(const value& v) {
  const auto* o = v.if_object();
  if (o == nullptr) return common::String(v);
  std::string out;
  for (auto key : kAddressParts)
    out += common::String(common::ValueAt(*o, key));
  return out;
}

std::string formatRelatedTaskNo(const object& record) {
  const auto& tasks = list(at(record, "tasks"));
  if (!tasks.empty()) return common::FormatJoinMapField(tasks, "taskNo", "、");
  return common::String(at(record, "taskNo"));
}

}  // namespace qor::dataformat::event
