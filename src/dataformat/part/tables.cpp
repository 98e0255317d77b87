/*
 * Describes the fixed fields of spare-part records in constexpr tables and selects them by kind.
 * Fields turns the tables into MetaSet objects through metaSet, and DefaultColumns returns a view
 * of a constant name list; both results stay valid while the program runs. The six kinds share
 * four field tables, but each has a default list of its own. Field names and form types are also
 * compared as text in value_rules.cpp, where they decide how a value is read and shown, so a
 * change here has to be matched there.
 */
#include "dataformat/part/tables.h"

#include <vector>

namespace qor::dataformat::part {
namespace {

// One fixed field: its name in the record, its label, its form type and whether the service's
// views show it.
struct FixedField {
  std::string_view name;
  std::string_view label;
  // Matched by exact text in value_rules.cpp. Types without a formatter there, such as "text" and
  // "number", show the value's plain text.
  std::string_view formType;
  // Does not decide the default columns: "taskNo" is false here and still a default of the use
  // records.
  bool show;
};

constexpr FixedField kSparepartFields[] = {
    {"id", "ID", "text", false},
    {"serialNumber", "编号", "text", true},
    {"name", "名称", "text", true},
    {"type", "类型", "text", true},
    {"standard", "规格", "text", true},
    {"unit", "单位", "text", true},
    {"salePrice", "销售价格", "price", true},
    {"costPrice", "出库价格", "price", true},
    {"description", "说明", "textarea", false},
    {"enable", "启用状态", "enable", true},
    {"productTypeList", "关联产品类型", "catalogList", false},
    {"createTime", "创建时间", "datetime", true},
};

// Stock rows are nested: "name" is read from the row's "sparepart" object and "repertoryName" from
// its "repertory" object, while "repertoryCount" and "safetyStock" are the row's own.
// "stockStatus" is not read from a member of that name but computed from the row.
constexpr FixedField kStockFields[] = {
    {"id", "ID", "text", false},
    {"sparepartId", "备件ID", "text", false},
    {"serialNumber", "编号", "text", true},
    {"name", "名称", "text", true},
    {"type", "类型", "text", true},
    {"standard", "规格", "text", true},
    {"unit", "单位", "text", true},
    {"salePrice", "销售价格", "price", false},
    {"enable", "备件启用状态", "enable", false},
    {"repertoryName", "仓库", "text", true},
    {"repertoryType", "仓库分类", "text", true},
    {"repertoryCount", "库存数量", "number", true},
    {"safetyStock", "安全库存", "safetyStock", true},
    {"stockStatus", "库存状态", "stockStatus", true},
    {"productTypeList", "关联产品类型", "catalogList", false},
};

// "quantity" is computed as well, as the sum of "repertoryCount" and "applyBacking". ChooseRule
// catches it by field name, so its form type "personalQuantity" selects nothing by itself.
constexpr FixedField kHoldingFields[] = {
    {"id", "ID", "text", false},
    {"sparepartId", "备件ID", "text", false},
    {"userId", "用户ID", "text", false},
    {"staffId", "员工ID", "text", false},
    {"serialNumber", "编号", "text", true},
    {"name", "名称", "text", true},
    {"type", "类型", "text", true},
    {"standard", "规格", "text", true},
    {"unit", "单位", "text", false},
    {"description", "说明", "textarea", false},
    {"quantity", "数量", "personalQuantity", true},
    {"unavailableNum", "不可用数量", "number", true},
    {"occupyNum", "占用数量", "number", false},
    {"applyBacking", "退回中数量", "number", false},
    {"userName", "领用人", "text", true},
    {"productTypeList", "关联产品类型", "catalogList", false},
};

// Serves both record kinds, which differ in their defaults: "sourceName" and "recordNo" belong to
// the stock-change list, "taskNo" and "customerName" to the use list. Any of these fields can
// still be requested for either kind and gets its label from here.
constexpr FixedField kRecordFields[] = {
    {"id", "ID", "text", false},
    {"sparepartId", "备件ID", "text", false},
    {"serialNumber", "编号", "text", true},
    {"name", "名称", "text", true},
    {"type", "类型", "text", false},
    {"standard", "规格", "text", false},
    {"unit", "单位", "text", false},
    {"description", "说明", "textarea", false},
    {"item", "记录类型", "text", true},
    {"variation", "变化数", "number", true},
    {"number", "结余", "number", true},
    {"sourceName", "来源", "text", false},
    {"targetName", "目标仓库", "text", false},
    {"userName", "领用人", "text", true},
    {"propserName", "发起人", "text", false},
    {"executorName", "审批人", "text", false},
    {"remark", "备注", "textarea", false},
    {"recordNo", "记录编号", "text", false},
    {"taskNo", "工单号", "text", false},
    {"customerName", "客户", "text", false},
    {"customerNumber", "客户编号", "text", false},
    {"createTime", "创建时间", "datetime", true},
    {"productTypeList", "关联产品类型", "catalogList", false},
};

// Names in the default lists must match the kind's table exactly; a misspelled one would become an
// unknown field, shown as text under its own name.
constexpr std::string_view kSparepartDefault[] = {"serialNumber", "name",   "type",
                                                  "standard",     "unit",   "salePrice",
                                                  "costPrice",    "enable", "createTime"};
// Repeats all twelve names of kSparepartFields. A field added there appears in the detail view by
// default only when it is added here too.
constexpr std::string_view kDetailDefault[] = {
    "id",        "serialNumber", "name",        "type",   "standard",        "unit",
    "salePrice", "costPrice",    "description", "enable", "productTypeList", "createTime"};
constexpr std::string_view kStockDefault[] = {
    "serialNumber",  "name",          "type",           "standard",    "unit",
    "repertoryName", "repertoryType", "repertoryCount", "safetyStock", "stockStatus"};
constexpr std::string_view kHoldingDefault[] = {
    "serialNumber", "name", "type", "standard", "quantity", "unavailableNum", "userName"};
// The catalogue search, stock and holding defaults name exactly the fields with show set; this
// list also takes some marked false, such as "sourceName" and "recordNo".
constexpr std::string_view kStockRecordDefault[] = {
    "serialNumber", "name",     "type",        "item",         "variation", "number",
    "sourceName",   "userName", "propserName", "executorName", "recordNo",  "createTime"};
constexpr std::string_view kUseRecordDefault[] = {"serialNumber", "name",     "item",
                                                  "variation",    "number",   "taskNo",
                                                  "customerName", "userName", "createTime"};

// Keeps the table's order. Members not set here, Source among them, stay at the defaults of
// FieldMeta.
common::MetaSet metaSet(std::span<const FixedField> table) {
  std::vector<common::FieldMeta> metas;
  metas.reserve(table.size());
  for (const auto& f : table) {
    common::FieldMeta m;
    m.FieldName = f.name;
    m.DisplayName = f.label;
    m.FormType = f.formType;
    m.IsSystem = true;
    m.Show = f.show;
    metas.push_back(std::move(m));
  }
  return common::MetaSet(std::move(metas));
}

}  // namespace

const common::MetaSet& Fields(Kind kind) {
  // All four sets are built on the first call, whichever kind is asked for; later calls only
  // choose a reference. The initialisation is thread-safe, and callers may keep the reference.
  static const common::MetaSet sparepart = metaSet(kSparepartFields);
  static const common::MetaSet stock = metaSet(kStockFields);
  static const common::MetaSet holding = metaSet(kHoldingFields);
  static const common::MetaSet record = metaSet(kRecordFields);
  switch (kind) {
    case Kind::Sparepart:
    case Kind::Detail:
      return sparepart;
    case Kind::Stock:
      return stock;
    case Kind::Holding:
      return holding;
    case Kind::StockRecord:
    case Kind::UseRecord:
      return record;
  }
  // Reached only for a value outside the enum; a reference has to name some set, so the
  // catalogue's is used.
  return sparepart;
}

std::span<const std::string_view> DefaultColumns(Kind kind) {
  switch (kind) {
    case Kind::Sparepart:
      return kSparepartDefault;
    case Kind::Detail:
      return kDetailDefault;
    case Kind::Stock:
      return kStockDefault;
    case Kind::Holding:
      return kHoldingDefault;
    case Kind::StockRecord:
      return kStockRecordDefault;
    case Kind::UseRecord:
      return kUseRecordDefault;
  }
  // A value outside the enum has no defaults: the empty span means no columns, where Fields falls
  // back to the catalogue.
  return {};
}

}  // namespace qor::dataformat::part
