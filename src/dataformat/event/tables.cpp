/*
 * Keeps the fixed event data in compile-time arrays and hands it out as spans and string views
 * that stay valid for the life of the program. The field array is also turned into FieldMeta,
 * which callers get by reference. Codes and names are looked up by a linear scan with exact,
 * case-sensitive comparison. The value rules draw on the state labels and the flag names to pick
 * the text of a cell.
 */
#include "dataformat/event/tables.h"

#include <algorithm>
#include <utility>

namespace qor::dataformat::event {
namespace {

using common::BuiltinField;

// The form type in the last column decides the display where no rule by name and no flag applies:
// "createTime" goes by "datetime", while "state" is "text" here but is shown by its name rule.
constexpr BuiltinField kBuiltinFields[] = {
    {10, "eventNo", "事件编号", "text"},
    {20, "templateName", "事件类型", "text"},
    {30, "state", "事件状态", "text"},
    {40, "cusName", "客户名称", "text"},
    {50, "lmName", "联系人", "text"},
    {60, "lmPhone", "联系电话", "phone"},
    {70, "executorName", "负责人", "user"},
    {80, "createUserName", "创建人", "user"},
    {90, "createTime", "创建时间", "datetime"},
    {100, "completeTime", "完成时间", "datetime"},
    {110, "degree", "满意度", "text"},
    {120, "updateTime", "最近更新", "datetime"},
    {130, "product", "产品", "text"},
    {140, "taskNo", "关联工单", "text"},
    {150, "synergies", "协同人", "user"},
    {160, "source", "创建方式", "text"},
    {170, "address", "客户地址", "text"},
    {180, "allotTime", "分配时间", "datetime"},
    {190, "startTime", "开始处理时间", "datetime"},
    {200, "planStartTime", "计划开始时间", "datetime"},
    {210, "planEndTime", "计划结束时间", "datetime"},
    {220, "acceptUsedTimeStr", "响应用时", "text"},
    {230, "workUsedTimeStr", "工作用时", "text"},
    {240, "finishUsedTimeStr", "完成用时", "text"},
    {250, "isTransferToTask", "是否转工单", "text"},
    {260, "onceRollback", "曾回退", "text"},
    {270, "onceTransferred", "曾转派", "text"},
    {280, "inApprove", "审批状态", "text"},
    {290, "suggestion", "客户建议", "textarea"},
    {300, "evaluateTime", "评价时间", "datetime"},
    {310, "isEvaluate", "是否评价", "text"},
    {320, "tagEvaluates", "服务标签", "text"},
    {330, "reviewTime", "回访时间", "datetime"},
    {340, "reviewerState", "回访状态", "text"},
};

// The names of the first twelve rows of kBuiltinFields, in the same order.
constexpr std::string_view kDefaultColumns[] = {
    "eventNo",      "templateName",   "state",      "cusName",      "lmName", "lmPhone",
    "executorName", "createUserName", "createTime", "completeTime", "degree", "updateTime",
};

// "paused" can also come from a record's "isPaused" mark, whatever its own state says; see
// effectiveEventState.
constexpr std::pair<std::string_view, std::string_view> kStateLabels[] = {
    {"created", "待分配"},        {"allocated", "待处理"},
    {"processing", "处理中"},     {"finished", "已完成"},
    {"closed", "已关闭"},         {"offed", "已取消"},
    {"convert2Task", "转为工单"}, {"allFinished", "已完成(含转工单)"},
    {"exception", "异常事件"},    {"paused", "暂停中"},
};

// Their form type is "text", so without this list they would fall through to the default rule.
constexpr std::string_view kFlagFields[] = {"isTransferToTask", "onceRollback", "onceTransferred"};

}  // namespace

std::span<const BuiltinField> BuiltinFields() {
  return kBuiltinFields;
}

const std::vector<common::FieldMeta>& BuiltinMetas() {
  // Initialised by the first call, and once only even when several threads arrive together.
  static const std::vector<common::FieldMeta> metas = common::BuiltinMetas(kBuiltinFields);
  return metas;
}

std::span<const std::string_view> DefaultColumns() {
  return kDefaultColumns;
}

std::string_view StateLabel(std::string_view code) {
  for (const auto& [c, label] : kStateLabels)
    if (c == code) return label;
  // The empty view lets stateRule tell an unknown code and show the code itself.
  return {};
}

bool IsFlagField(std::string_view name) {
  return std::find(std::begin(kFlagFields), std::end(kFlagFields), name) != std::end(kFlagFields);
}

}  // namespace qor::dataformat::event
