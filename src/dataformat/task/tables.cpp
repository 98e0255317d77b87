/*
 * Keeps the fixed tables of the work-order and review views as compile-time arrays and hands them
 * out through small accessors. The arrays stay private to the anonymous namespace; callers get
 * spans over them or views of string literals, which stay valid for the whole run. The metas, the
 * label map and the history columns are function-local statics, built on the first call and only
 * read afterwards. Name lookups are exact and case-sensitive, and an unknown name gives false or
 * an empty view, which the value rules read as "no match here".
 */
#include "dataformat/task/tables.h"

#include <algorithm>
#include <unordered_map>

namespace qor::dataformat::task {
namespace {

using common::BuiltinField;

// The labels are not unique: taskEstimatedMileage and estimatedMileage are both "预计里程". Only the
// field name can serve as a key.
constexpr BuiltinField kBuiltinFields[] = {
    {10, "taskNo", "工单编号", "text"},
    {20, "templateName", "工单类型", "text"},
    {30, "state", "工单状态", "text"},
    {40, "customer", "客户", "customer"},
    {50, "tlmName", "联系人", "text"},
    {60, "tlmPhone", "电话", "phone"},
    {70, "taddress", "客户地址", "address"},
    {80, "product", "产品", "text"},
    {90, "description", "描述", "textarea"},
    {100, "serviceType", "服务类型", "select"},
    {110, "serviceContent", "服务内容", "select"},
    {120, "createUserName", "创建人", "user"},
    {130, "executorName", "负责人", "user"},
    {140, "allotName", "派单人", "user"},
    {150, "createTime", "创建时间", "datetime"},
    {160, "updateTime", "最近更新", "datetime"},
    {170, "source", "创建方式", "text"},
    {180, "sourceBizNo", "来源编号", "text"},
    {190, "eventNo", "关联事件", "text"},
    {200, "qualityStartTime", "质保开始时间", "date"},
    {210, "qualityEndTime", "质保结束时间", "date"},
    {220, "qualityStatus", "质保状态", "text"},
    {230, "synergies", "协同人", "user"},
    {240, "allotTypeStr", "派单方式", "text"},
    {250, "executorTags", "服务部门", "text"},
    {260, "inApprove", "审批状态", "text"},
    {270, "isRepeatRepair", "是否重复报修", "text", false},
    {280, "acceptUsedTimeStr", "接单用时", "text"},
    {290, "taskUsedTimeStr", "工单用时", "text"},
    {300, "workUsedTimeStr", "工作用时", "text"},
    {310, "taskResponseTimeStr", "响应用时", "text"},
    {320, "createToCompleteUsedTimeStr", "创建到完成用时", "text"},
    {330, "taskEstimatedMileage", "预计里程", "number"},
    {340, "estimatedMileage", "预计里程", "number"},
    {350, "actualMileage", "实际里程", "number"},
    {360, "onceOverTime", "曾超时", "text"},
    {370, "onceRefused", "曾拒绝", "text"},
    {380, "oncePaused", "曾暂停", "text"},
    {390, "onceRollback", "曾回退", "text"},
    {400, "onceReallot", "曾转派", "text"},
    {410, "oncePrinted", "曾打印", "text"},
    {420, "positionException", "位置异常", "text"},
};

// Names only; each one has its row, with label and form type, in kBuiltinFields.
constexpr std::string_view kDefaultColumns[] = {
    "taskNo",       "templateName", "state",          "customer",
    "tlmName",      "tlmPhone",     "taddress",       "product",
    "description",  "serviceType",  "serviceContent", "createUserName",
    "executorName", "createTime",   "updateTime",     "source",
};

// A code with no row here is not lost: formatState then shows the code itself.
constexpr std::pair<std::string_view, std::string_view> kStateLabels[] = {
    {"created", "待指派"},     {"allocated", "已指派"},  {"taskPool", "工单池"},
    {"accepted", "已接受"},    {"processing", "进行中"}, {"finished", "已完成"},
    {"refused", "已拒绝"},     {"costed", "已结算"},     {"closed", "已关闭"},
    {"offed", "已取消"},       {"paused", "暂停中"},     {"unfinished", "未完成"},
    {"exception", "异常工单"}, {"draft", "草稿"},
};

// These fields are typed "text" in kBuiltinFields, so the form type alone would show them as plain
// text. Being listed here is what gives them the flag rule; a new flag field needs an entry in
// both tables.
constexpr std::string_view kFlagFields[] = {
    "onceOverTime", "onceRefused", "oncePaused",        "onceRollback",
    "onceReallot",  "oncePrinted", "positionException",
};

// The shown field comes first, the raw field with the seconds second. The pairs are spelled out
// because the "Str" ending proves nothing: allotTypeStr has it too and is no duration.
constexpr std::pair<std::string_view, std::string_view> kDurationFields[] = {
    {"acceptUsedTimeStr", "acceptUsedTime"},
    {"taskUsedTimeStr", "taskUsedTime"},
    {"workUsedTimeStr", "workUsedTime"},
    {"taskResponseTimeStr", "taskResponseTime"},
    {"createToCompleteUsedTimeStr", "createToCompleteUsedTime"},
};

// Their form type, "number", has no rule of its own, so membership here is what adds the " km".
constexpr std::string_view kMileageFields[] = {"taskEstimatedMileage", "estimatedMileage",
                                               "actualMileage"};

// None of these names is in the two built-in tables; they are recognised by name alone, wherever
// their definition comes from.
constexpr std::string_view kFaultLibraryFields[] = {"budgetAmountMax", "budgetAmountMin",
                                                    "productType",     "faultReason",
                                                    "faultDetails",    "faultScene"};

// ReviewBuiltinMetas puts these rows after the work-order ones, so completeTime (145) follows
// positionException (420) there: the joined list does not rise by number.
constexpr BuiltinField kReviewBuiltinFields[] = {
    {145, "completeTime", "完成时间", "datetime"},
    {500, "reviewState", "回访状态", "text"},
    {510, "reviewUser", "回访人", "user"},
    {520, "degree", "满意度", "text"},
    {530, "reviewTime", "回访时间", "datetime"},
    {540, "suggestion", "回访备注", "textarea"},
    {550, "evaluationTime", "评价时间", "datetime"},
    {560, "evaState", "评价状态", "text"},
    {570, "evaDegree", "满意度", "text"},
    {580, "evaContent", "客户评价", "textarea"},
    {590, "tagEvaluates", "服务标签", "text"},
};

// Shares its first eleven columns and the closing tagEvaluates with the evaluation list below;
// only the columns between them differ.
constexpr std::string_view kManualReviewColumns[] = {
    "taskNo",     "templateName", "state",        "customer",     "tlmName",      "tlmPhone",
    "taddress",   "product",      "executorName", "completeTime", "description",  "reviewState",
    "reviewUser", "degree",       "reviewTime",   "suggestion",   "tagEvaluates",
};

constexpr std::string_view kEvaluationReviewColumns[] = {
    "taskNo",   "templateName", "state",        "customer",     "tlmName",     "tlmPhone",
    "taddress", "product",      "executorName", "completeTime", "description", "evaluationTime",
    "evaState", "evaDegree",    "evaContent",   "tagEvaluates",
};

// Each default review list holds two of these: degree and tagEvaluates in the manual one,
// evaDegree and tagEvaluates in the evaluation one.
constexpr std::string_view kLegacySatisfactionColumns[] = {"degree", "evaDegree", "tagEvaluates"};

constexpr std::string_view kSatisfactionLevels[] = {"非常满意", "满意", "一般", "不满意",
                                                    "非常不满意"};

// N is deduced from the array itself, so a table can grow without a count to keep in step.
template <std::size_t N>
bool contains(const std::string_view (&set)[N], std::string_view name) {
  return std::find(std::begin(set), std::end(set), name) != std::end(set);
}

}  // namespace

std::span<const BuiltinField> BuiltinFields() {
  return kBuiltinFields;
}

// The same vector is returned on each call, so references to its items stay valid; the language
// makes sure that threads racing on the first call build it once.
const std::vector<common::FieldMeta>& BuiltinMetas() {
  static const auto metas = common::BuiltinMetas(kBuiltinFields);
  return metas;
}

std::span<const std::string_view> DefaultColumns() {
  return kDefaultColumns;
}

std::string_view StateLabel(std::string_view code) {
  // Keys and values are views of the literals in kStateLabels, so the map owns no text and needs
  // none to be kept alive.
  static const std::unordered_map<std::string_view, std::string_view> labels(
      std::begin(kStateLabels), std::end(kStateLabels));
  auto it = labels.find(code);
  // The empty view can stand for "unknown" because no label in the table is empty.
  return it == labels.end() ? std::string_view() : it->second;
}

bool IsFlagField(std::string_view name) {
  return contains(kFlagFields, name);
}
bool IsMileageField(std::string_view name) {
  return contains(kMileageFields, name);
}
bool IsFaultLibraryField(std::string_view name) {
  return contains(kFaultLibraryFields, name);
}

std::string_view DurationSource(std::string_view name) {
  // patternRule also uses this lookup as a membership test, which works because no raw name in the
  // table is empty.
  for (const auto& [field, raw] : kDurationFields)
    if (field == name) return raw;
  return {};
}

std::span<const BuiltinField> ReviewBuiltinFields() {
  return kReviewBuiltinFields;
}

const std::vector<common::FieldMeta>& ReviewBuiltinMetas() {
  static const auto metas = [] {
    // A copy, so that appending the review fields leaves the shared work-order metas as they are.
    // The two tables have no field name in common, so the 53 joined entries hold no duplicates.
    auto all = BuiltinMetas();
    auto review = common::BuiltinMetas(kReviewBuiltinFields);
    all.insert(all.end(), review.begin(), review.end());
    return all;
  }();
  return metas;
}

std::span<const std::string_view> ReviewDefaultColumns(std::int64_t reviewType) {
  // Only 2 selects the evaluation list; 0, 1 or a negative type falls through to the manual one.
  if (reviewType == 2) return kEvaluationReviewColumns;
  return kManualReviewColumns;
}

bool IsLegacySatisfactionColumn(std::string_view name) {
  return contains(kLegacySatisfactionColumns, name);
}

std::span<const std::string_view> SatisfactionLevels() {
  return kSatisfactionLevels;
}

const std::vector<common::Column>& ReviewHistoryColumns() {
  static const std::vector<common::Column> columns = {
      {"time", "时间", "datetime", ""}, {"operator", "操作人", "user", ""},
      {"action", "动作", "text", ""},   {"item", "回访项", "text", ""},
      {"oldValue", "原值", "text", ""}, {"newValue", "新值", "text", ""},
  };
  return columns;
}

}  // namespace qor::dataformat::task
