/*
 * Runs formatValue over one field of one work order at a time and compares the text it gives. For
 * each case the record is parsed, metaFor supplies the field's definition, and both go to
 * formatValue. Which rule applies depends on the definition: a built-in name can settle it alone,
 * while a custom field is formatted by its form type and read from the attribute object. The time
 * zone is fixed for the whole table, since several rules turn epoch times into local text.
 */
#include "dataformat/task/value_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataformat/common/form_view.h"
#include "dataformat/task/review_steps.h"
#include "support/scoped_tz.h"
#include "text/json.h"

namespace qor::dataformat::task {
namespace {

struct Case {
  std::string name;  // what the case shows
  // The rules for state have an order of their own: a paused work order shows as paused even when
  // finished, a processing one shows the name of its last passed flow node if there is one, and an
  // unknown code is shown as it is.
  std::string field;
  std::string record;  // the work order, as JSON
  // The separator depends on the field: products, people and providers are joined with a comma,
  // tags with 、 and select values with ，. Empty and unusable entries are dropped before joining,
  // so the products A, "", "x" and 7 give "A,7".
  std::string want;
  // A custom definition of the field: its form type and whether it is a system field. Without
  // one the field is shown as the review list knows it (built-in, or unknown).
  std::string formType = "";
  // When false, the value is read from attribute and the top of the record is ignored: f3 is 1 at
  // the top, yet the time in attribute is shown. When true, a null at the top gives empty text
  // although attribute holds a time.
  bool isSystem = false;
};

// A form type given in the case decides: the definition is then made from the case alone, and the
// review fields are not consulted.
common::FieldMeta metaFor(const Case& c) {
  if (!c.formType.empty()) {
    common::FieldMeta m;
    m.FieldName = c.field;
    m.DisplayName = c.field;
    m.FormType = c.formType;
    m.IsSystem = c.isSystem;
    return m;
  }
  // Static, so the definitions are built once and serve all later cases; the empty argument adds
  // none from the service.
  static const auto metas = buildReviewFieldMetas({});
  // The second argument is the fallback for a name the definitions do not hold, such as foo: its
  // own name as label, type text and no source.
  return common::ColumnMeta(metas, {c.field, c.field, "text", ""});
}

// Every value rule once, in the order they are tried: by field name, by name pattern or set, by
// form type, the default.
TEST(TaskFormatValue, Rules) {
  // Seconds and milliseconds are both understood: 1709618829 and 1709618829123 give the same time.
  // A time written as text is not shifted, so 08:09:10Z stays 08:09:10 instead of becoming
  // 16:09:10.
  qor::testing::ScopedTZ tz("CST-8");  // 1709618829 is 2024-03-05 14:07:09 there
  // A duration in seconds wins over the text beside it: 5400 is 1 hour 30 minutes, but 0 falls
  // back to the text. An empty mileage is shown as "0 km". An empty approval list still counts as
  // something to look at, while null does not. isRepeatRepair is read from attribute, so the same
  // value at the top of the record gives 否.
  std::vector<Case> cases = {
      // By field name.
      {"state label", "state", R"({"state": "exception"})", "异常工单"},
      {"paused whatever the state", "state", R"({"state": "finished", "isPaused": "1"})", "暂停中"},
      {"unknown state code", "state", R"({"state": "weird"})", "weird"},
      {"flow node state", "state",
       R"({"state": "processing", "attribute": {"lastCompletedNodeType": "normal",
           "lastPassedNodeStateName": "待审核"}})",
       "待审核"},
      {"flow node without a name", "state",
       R"({"state": "processing", "attribute": {"lastCompletedNodeType": "normal"}})", "进行中"},
      {"source as sent", "source", R"({"source": " 由事件创建 "})", "由事件创建"},
      {"product names", "product",
       R"({"products": [{"name": "A"}, {"name": ""}, "x", {"name": 7}]})", "A,7"},
      {"customer", "customer", R"({"customerEntity": {"name": "ACME"}})", "ACME"},
      {"customer not an object", "customer", R"({"customerEntity": "ACME"})", ""},
      {"contact", "tlmName", R"({"linkMan": {"name": "L", "phone": "138"}})", "L"},
      {"contact phone", "tlmPhone", R"({"linkMan": {"name": "L", "phone": 13800000000}})",
       "13800000000"},
      {"collaborators", "synergies",
       R"({"synergies": [{"displayName": "A"}, {"displayName": "B"}]})", "A,B"},
      {"executor tags", "executorTags", R"({"executorTags": [{"name": "T1"}, {"name": "T2"}]})",
       "T1、T2"},
      {"person by name", "allotName", R"({"allotUser": {"displayName": "", "name": "N"}})", "N"},
      {"executor", "executorName", R"({"executorUser": {"displayName": "E"}})", "E"},
      {"creator", "createUserName", R"({"createUser": [{"name": "C1"}, {"label": "C2"}]})",
       "C1,C2"},
      {"reviewer", "reviewUser", R"({"reviewUser": {"name": "R"}})", "R"},
      {"epoch milliseconds", "createTime", R"({"createTime": 1709618829123})",
       "2024-03-05 14:07:09"},
      {"own time never from attribute", "updateTime",
       R"({"attribute": {"updateTime": 1709618829}})", ""},
      {"date text as written", "planStartTime", R"({"planStartTime": "2024-03-05T08:09:10Z"})",
       "2024-03-05 08:09:10"},
      {"manual allotment", "allotTypeStr", R"({"allotType": 1})", "手动派单"},
      {"unknown allotment", "allotTypeStr", R"({"allotType": 4})", ""},
      {"in approval", "inApprove", R"({"inApprove": 1})", "审批中"},
      {"not in approval", "inApprove", R"({"inApprove": "0"})", "未审批"},
      {"repeat repair", "isRepeatRepair", R"({"attribute": {"isRepeatRepair": "是"}})", "是"},
      {"no repeat repair", "isRepeatRepair", R"({"isRepeatRepair": "是"})", "否"},
      {"payment method", "paymentMethod", R"({"attribute": {"paymentMethod": "现金"}})", "现金"},
      {"under warranty", "qualityStatus", R"({"qualityEntity": {"qualityStatus": "IN"}})", "保内"},
      {"out of warranty", "qualityStatus", R"({"qualityEntity": {"qualityStatus": "OUT"}})",
       "保外"},
      {"no warranty status", "qualityStatus", R"({"qualityEntity": {}})", ""},
      {"warranty start date", "qualityStartTime",
       R"({"qualityEntity": {"qualityStartTime": 1709618829000}})", "2024-03-05"},
      {"approvals to look at", "approveInfoList", R"({"approveInfoList": []})", "查看"},
      {"no approvals", "approveInfoList", R"({"approveInfoList": null})", ""},
      {"service providers", "serviceProviders",
       R"({"serviceProviderSubForm": [{"providerName": "P1"}, {"providerName": "P2"}]})", "P1,P2"},
      {"evaluated", "evaState", R"({"isEvaluated": 1.0})", "已评价"},
      {"not evaluated", "evaState", R"({})", "未评价"},
      {"evaluation degree", "evaDegree", R"({"degree": "满意"})", "满意"},
      {"evaluation text", "evaContent", R"({"evaluateContent": "<p>快&amp;好</p>"})", "快&好"},
      {"not reviewed", "reviewState", R"({"isReviewed": 0})", "未回访"},
      {"reviewed", "reviewState", R"({"isReviewed": "1"})", "已回访"},
      {"following up", "reviewState", R"({"isReviewed": 3})", "跟进中"},
      {"no review state", "reviewState", R"({"isReviewed": "x"})", ""},
      {"service tags", "tagEvaluates",
       R"({"esTaskEvaluateEntity": {"tagEvaluates": ["准时", "", "专业"]}})", "准时、专业"},
      // By name pattern or set.
      {"star rating", "starEvaluate2", R"({"esTaskEvaluateEntity": {"starEvaluate2": 4.5}})",
       "4.5"},
      {"flag set", "onceRefused", R"({"onceRefused": "1"})", "是"},
      {"flag clear", "onceRefused", R"({"onceRefused": 0})", "否"},
      {"duration from seconds", "acceptUsedTimeStr",
       R"({"acceptUsedTime": 5400, "acceptUsedTimeStr": "x"})", "1小时30分钟"},
      {"duration as the service wrote it", "taskUsedTimeStr",
       R"({"taskUsedTime": 0, "taskUsedTimeStr": "2天"})", "2天"},
      {"fault library", "faultReason", R"({"esFaultLibrary": {"faultReason": "短路"}})", "短路"},
      {"mileage", "estimatedMileage", R"({"estimatedMileage": 12.5})", "12.5 km"},
      {"empty mileage", "actualMileage", R"({"actualMileage": ""})", "0 km"},
      // By form type: custom fields live in attribute.
      {"select-like list", "f1",
       R"({"attribute": {"f1": [{"label": "A"}, {"x": 1}, "", {"name": "B"}]}})",
       R"(A，{"x":1}，B)", "select"},
      {"select-like object", "f1", R"({"attribute": {"f1": {"text": "T"}}})", "T", "cascader"},
      {"date", "f2", R"({"attribute": {"f2": "2024-03-05 10:00:00"}})", "2024-03-05", "date"},
      {"datetime of a custom field", "f3", R"({"f3": 1, "attribute": {"f3": 1709618829}})",
       "2024-03-05 14:07:09", "datetime"},
      {"datetime of a system field", "f3", R"({"f3": null, "attribute": {"f3": 1709618829}})", "",
       "datetime", true},
      {"user", "f4", R"({"attribute": {"f4": [{"displayName": "A"}, {"name": "B"}]}})", "A,B",
       "user"},
      {"phone", "f5", R"({"attribute": {"f5": 13800000000}})", "13800000000", "phone"},
      {"address parts", "taddress",
       R"({"taddress": {"province": "P", "city": "C", "district": "D", "detailAddress": "X"}})",
       "PCDX"},
      {"whole address first", "taddress",
       R"({"taddress": {"province": "P", "fullAddress": "", "address": "A"}})", "A"},
      {"address text as it is", "taddress", R"({"taddress": " 一号 "})", " 一号 "},
      {"system value from attribute", "taddress", R"({"attribute": {"taddress": "Z"}})", "Z"},
      {"rich text", "description", R"({"description": "a<br>b&nbsp;c"})", "a\nb c"},
      // The default.
      {"unknown field at the top", "foo", R"({"foo": [1, "", 2]})", "1,2"},
      {"unknown field in attribute", "foo", R"({"attribute": {"foo": 3.0}})", "3"},
      {"custom field ignores the top", "f6", R"({"f6": "top"})", "", "number"},
      {"attribute not an object", "f6", R"({"attribute": "x"})", "", "text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = text::ParseJSON(c.record);
    ASSERT_TRUE(record.has_value()) << c.record;
    // get_object does not check the type, so a record that is no object has to stop the test here.
    ASSERT_TRUE(record->is_object());
    EXPECT_EQ(formatValue(record->get_object(), metaFor(c)), c.want);
  }
}

}  // namespace
}  // namespace qor::dataformat::task
