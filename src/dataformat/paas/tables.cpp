/*
 * Holds the constant tables behind the form views and hands them out read-only. The system fields
 * sit in a compact constexpr array and become FieldMeta objects on the first call of SystemMetas,
 * while the two key lists are returned as spans straight over static arrays, without a copy.
 * Callers share this one set of data, so the order of the rows and keys here is the order they
 * see.
 */
#include "dataformat/paas/tables.h"

namespace qor::dataformat::paas {
namespace {

struct SystemField {
  std::string_view name;
  std::string_view label;
  std::string_view formType;
};

constexpr SystemField kSystemFields[] = {
    {"bizId", "内容ID", "text"},
    {"serialNumber", "编号", "text"},
    {"templateBizName", "表单名称", "text"},
    {"templateBizId", "表单ID", "text"},
    {"processorInstanceId", "流程实例ID", "text"},
    {"flowStatus", "数据状态", "text"},
    {"status", "流程状态", "text"},
    {"customStatus", "自定义流程节点状态", "text"},
    {"currentNode", "当前节点", "text"},
    {"userDepartment", "创建人所属部门", "text"},
    {"isStore", "暂存状态", "text"},
    {"createUser", "创建人", "user"},
    {"createTime", "创建时间", "datetime"},
    {"updateTime", "更新时间", "datetime"},
    {"finishedTime", "完成时间", "datetime"},
};

// Position is priority: "displayName" stands ahead of "name", and "id" comes last, so an object
// holding both a name and an id is shown by its name. Where a new key is inserted decides which
// text wins.
constexpr std::string_view kDisplayKeys[] = {"displayName",
                                             "display_name",
                                             "userName",
                                             "realName",
                                             "nickName",
                                             "name",
                                             "label",
                                             "text",
                                             "title",
                                             "customerName",
                                             "productName",
                                             "linkmanName",
                                             "fileName",
                                             "originalFileName",
                                             "tagName",
                                             "approveNo",
                                             "serialNumber",
                                             "taskNo",
                                             "no",
                                             "value",
                                             "id"};

// These names all have a row in kSystemFields, which gives them their label and form type.
constexpr std::string_view kDefaultSearchColumns[] = {
    "bizId",       "serialNumber", "templateBizName", "flowStatus",
    "currentNode", "createUser",   "createTime"};

}  // namespace

const std::vector<common::FieldMeta>& SystemMetas() {
  // The lambda runs once, on the first call; a function-local static is initialised thread-safely,
  // so concurrent first callers wait and then share the same vector.
  static const std::vector<common::FieldMeta> metas = [] {
    std::vector<common::FieldMeta> out;
    for (const auto& f : kSystemFields) {
      common::FieldMeta m;
      m.FieldName = f.name;
      m.DisplayName = f.label;
      m.FormType = f.formType;
      m.IsSystem = true;
      m.Source = "system";
      out.push_back(std::move(m));
    }
    return out;
  }();
  return metas;
}

std::span<const std::string_view> DisplayKeys() {
  return kDisplayKeys;
}

std::span<const std::string_view> DefaultSearchColumns() {
  return kDefaultSearchColumns;
}

}  // namespace qor::dataformat::paas
