/*
 * Turns one field of an event record into its display text. chooseRule builds its tables once and
 * picks a function from the field's definition alone; that function then reads the record, so one
 * choice serves many records. Some rules by name read a differently named member, as "address"
 * reads "cusAddress" and "product" reads "products". The exported helpers hold the logic for
 * state, address and related work orders, and the small rules wrap them to fit the common
 * signature.
 */
#include "dataformat/event/value_rules.h"

#include <boost/json.hpp>
#include <string_view>

#include "dataformat/common/address.h"
#include "dataformat/common/date_time.h"
#include "dataformat/common/display_name.h"
#include "dataformat/common/form_rules.h"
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
using common::ListOf;
using common::ValueAt;
using common::ValueRule;

// The order here is the order of the parts in the address text.
constexpr std::string_view kAddressParts[] = {"province", "city", "dist", "address"};

// A value that does not read as an integer gives an empty optional, which is unequal to 1, so it
// counts as not set.
bool isOne(const value& v) {
  return common::Int(v) == 1;
}

// ---- rules by field name ----

std::string stateRule(const object& r, const FieldMeta&) {
  // The label is looked up for the effective state, so a paused event shows "暂停中". A code without
  // a label is shown as it is rather than as an empty cell.
  std::string code = effectiveEventState(r);
  std::string_view label = StateLabel(code);
  return label.empty() ? code : std::string(label);
}
std::string taskNoRule(const object& r, const FieldMeta&) {
  return formatRelatedTaskNo(r);
}
std::string addressRule(const object& r, const FieldMeta&) {
  return formatCusAddress(ValueAt(r, "cusAddress"));
}
std::string customerNameRule(const object& r, const FieldMeta&) {
  return common::FormatPlainText(ValueAt(r, "cusName"));
}
std::string productRule(const object& r, const FieldMeta&) {
  return common::FormatJoinMapField(ListOf(ValueAt(r, "products")), "name", "、");
}
std::string inApproveRule(const object& r, const FieldMeta&) {
  return isOne(ValueAt(r, "inApprove")) ? "审批中" : "未审批";
}
std::string isEvaluateRule(const object& r, const FieldMeta&) {
  return isOne(ValueAt(r, "isEvaluate")) ? "已评价" : "未评价";
}
std::string tagEvaluatesRule(const object& r, const FieldMeta&) {
  return common::String(ValueAt(r, "evaluate", "tagEvaluates"));
}
std::string reviewerStateRule(const object& r, const FieldMeta&) {
  return isOne(ValueAt(r, "reviewerState")) ? "已回访" : "未回访";
}

// ---- the flag fields ----

ValueRule flagFieldRule(std::string_view name) {
  // nullptr says that this step has no rule for the name, which leaves the choice to the form
  // type.
  return IsFlagField(name) ? common::FlagFieldRule : nullptr;
}

// ---- rules by form type ----

std::string dateTimeRule(const object& r, const FieldMeta& m) {
  return common::FormatDateTime(common::ResolveFieldValue(r, m));
}
// Every other form type: a list shows its items' names joined by "，".
std::string defaultRule(const object& r, const FieldMeta& m) {
  const value& v = common::ResolveFieldValue(r, m);
  // An empty list does not take this branch; like a single value it goes to String.
  if (const auto* items = v.if_array(); items != nullptr && !items->empty())
    return common::JoinDisplayNames(*items, "，");
  return common::String(v);
}

using common::RuleTable;

// These win over the form type. The built-in "address" field is shown by addressRule, while
// another field whose form type is "address" gets AddressFieldRule from the table below.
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

// Types not listed, such as "text" and "phone", end at defaultRule.
const RuleTable& formTypeRules() {
  static const RuleTable rules = {
      {"date", common::DateFieldRule},         {"datetime", dateTimeRule},
      {"user", common::UserFieldRule},         {"address", common::AddressFieldRule},
      {"richtext", common::RichTextFieldRule}, {"textarea", common::RichTextFieldRule},
  };
  return rules;
}

}  // namespace

ValueRule chooseRule(const FieldMeta& meta) {
  // The two tables it is built from are function statics finished before it, so they are also
  // destroyed after it.
  static const common::RuleTables tables{nameRules(), flagFieldRule, formTypeRules(), defaultRule};
  return common::ChooseRule(tables, meta);
}

std::string formatValue(const object& record, const FieldMeta& meta) {
  return chooseRule(meta)(record, meta);
}

std::string effectiveEventState(const object& record) {
  // The pause mark is tested before the state: a record with "isPaused" 1 and "state" "processing"
  // gives "paused", not "processing".
  if (isOne(ValueAt(record, "isPaused"))) return "paused";
  return common::String(ValueAt(record, "state"));
}

std::string formatCusAddress(const value& v) {
  const auto* o = v.if_object();
  // An address that is not an object, such as plain text, has no parts to join.
  if (o == nullptr) return common::String(v);
  std::string out;
  // With "province" "A", "dist" "C" and the other parts empty, the result is "AC".
  for (auto key : kAddressParts)
    out += common::String(common::ValueAt(*o, key));
  return out;
}

std::string formatRelatedTaskNo(const object& record) {
  const auto& tasks = ListOf(ValueAt(record, "tasks"));
  // Items with "taskNo" "T1" and "T2" give "T1、T2"; the record's own number is then not read.
  if (!tasks.empty()) return common::FormatJoinMapField(tasks, "taskNo", "、");
  return common::String(ValueAt(record, "taskNo"));
}

}  // namespace qor::dataformat::event
