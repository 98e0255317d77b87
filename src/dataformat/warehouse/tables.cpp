/*
 * Holds three compile-time tables, one for each Kind, and hands them out in two forms: a MetaSet
 * with label and form type per field, and plain name lists in display order. The full name lists
 * are derived from the same rows as the MetaSets, so these two cannot drift apart, while the
 * default lists are written by hand and must be kept in step with the tables. Callers pass a Kind
 * to a lookup function and get a reference or span into static data, not a copy.
 */
#include "dataformat/warehouse/tables.h"

#include <array>
#include <vector>

namespace qor::dataformat::warehouse {
namespace {

// Holds only views of string literals, which lets the tables be constexpr and namesOf run at
// compile time.
struct Fixed {
  std::string_view name;
  std::string_view label;
  std::string_view formType;
};

// Row order matters here and in the two tables below: TableOrder returns it, so moving a row moves
// the column in a default detail view.
constexpr Fixed kMaterial[] = {
    {"id", "ID", "text"},
    {"sn", "物料编号", "text"},
    {"name", "物料名称", "text"},
    {"property", "物料属性", "text"},
    {"unit", "单位", "text"},
    {"standard", "规格", "text"},
    {"type", "类型", "text"},
    {"description", "说明", "textarea"},
    {"snManage", "SN管理", "text"},
    {"forSale", "是否销售", "text"},
    {"materialStatus", "启用状态", "materialStatus"},
    {"costPrice", "成本价", "price"},
    {"depositPrice", "押金价", "price"},
    {"channelPrice", "渠道价", "price"},
    {"salePrice", "终端销售价", "price"},
    {"batchNumManage", "批次管理", "text"},
    {"isPeriodManage", "期效管理", "text"},
    {"shelfLife", "保质期", "text"},
    {"createUserName", "创建人", "text"},
    {"createTime", "创建时间", "datetime"},
    {"updateTime", "更新时间", "datetime"},
    {"catalogNameJoin", "关联产品目录", "text"},
};

constexpr Fixed kBom[] = {
    {"id", "ID", "text"},
    {"sn", "BOM编号", "text"},
    {"materialId", "主物料ID", "text"},
    {"materialSn", "主物料编号", "text"},
    {"materialName", "主物料名称", "text"},
    {"materialProperty", "主物料属性", "text"},
    {"materialUnit", "主物料单位", "text"},
    {"enabled", "启用状态", "bomEnabled"},
    {"materialNum", "一级物料种类数", "number"},
    {"remark", "备注", "textarea"},
    {"createUserName", "创建人", "text"},
    {"createTime", "创建时间", "datetime"},
    {"updateUserName", "更新人", "text"},
    {"updateTime", "更新时间", "datetime"},
};

// The original and replace names match the keys that FlattenReplacement lifts out of the nested
// "originalId" and "replaceId" objects; renaming one here breaks that match.
constexpr Fixed kReplacement[] = {
    {"id", "ID", "text"},
    {"originalId", "原始物料ID", "text"},
    {"originalSN", "原始物料编号", "text"},
    {"originalName", "原始物料名称", "text"},
    {"replaceId", "替换物料ID", "text"},
    {"replaceSN", "替换物料编号", "text"},
    {"replaceName", "替换物料名称", "text"},
    {"catalogId", "产品类型ID", "text"},
    {"catalogName", "适用产品类型", "text"},
    {"priority", "优先级", "number"},
    {"effectiveDate", "生效时间", "datetime"},
    {"expirationDate", "失效时间", "datetime"},
    {"isPermanently", "是否永久有效", "replacementEnable"},
    {"remark", "备注", "textarea"},
    {"enable", "启用状态", "replacementEnable"},
    {"createUserName", "创建人", "text"},
    {"createTime", "创建时间", "datetime"},
    {"state", "状态", "text"},
};

// The field names of a table, in its order.
template <std::size_t N>
constexpr std::array<std::string_view, N> namesOf(const Fixed (&table)[N]) {
  // N is deduced from the table, so a new row lengthens the list by itself: the 14 rows of kBom
  // give 14 names, beginning "id", "sn".
  std::array<std::string_view, N> out{};
  for (std::size_t i = 0; i < N; ++i)
    out[i] = table[i].name;
  return out;
}

constexpr auto kMaterialOrder = namesOf(kMaterial);
constexpr auto kBomOrder = namesOf(kBom);
constexpr auto kReplacementOrder = namesOf(kReplacement);

// These lists have an order of their own: salePrice precedes costPrice here, the reverse of
// kMaterial. A name missing from the table still compiles, so check the spelling against it.
constexpr std::string_view kMaterialDefaults[] = {"sn",        "name",           "property",
                                                  "unit",      "materialStatus", "salePrice",
                                                  "costPrice", "createUserName", "createTime"};
constexpr std::string_view kBomDefaults[] = {
    "sn",      "materialSn",  "materialName",   "materialProperty",
    "enabled", "materialNum", "createUserName", "createTime"};
constexpr std::string_view kReplacementDefaults[] = {
    "originalSN", "originalName", "replaceSN",     "replaceName",   "priority",
    "state",      "enable",       "effectiveDate", "expirationDate"};

common::MetaSet build(std::span<const Fixed> table) {
  std::vector<common::FieldMeta> metas;
  metas.reserve(table.size());
  for (const Fixed& f : table) {
    common::FieldMeta m;
    m.FieldName = f.name;
    m.DisplayName = f.label;
    m.FormType = f.formType;
    m.IsSystem = true;
    metas.push_back(std::move(m));
  }
  return common::MetaSet(std::move(metas));
}

}  // namespace

const common::MetaSet& Columns(Kind kind) {
  // The first call builds all three sets, whatever kind it asks for; the language makes concurrent
  // first callers wait until each set is complete.
  static const common::MetaSet material = build(kMaterial);
  static const common::MetaSet bom = build(kBom);
  static const common::MetaSet replacement = build(kReplacement);
  switch (kind) {
    case Kind::Bom:
      return bom;
    case Kind::Replacement:
      return replacement;
    // Material leaves the switch for the shared return, so a value outside the enumerators also
    // yields the material set. Without a default label, compilers can warn about an unhandled new
    // Kind.
    case Kind::Material:
      break;
  }
  return material;
}

std::span<const std::string_view> TableOrder(Kind kind) {
  switch (kind) {
    case Kind::Bom:
      return kBomOrder;
    case Kind::Replacement:
      return kReplacementOrder;
    case Kind::Material:
      break;
  }
  return kMaterialOrder;
}

std::span<const std::string_view> DefaultColumns(Kind kind) {
  switch (kind) {
    case Kind::Bom:
      return kBomDefaults;
    case Kind::Replacement:
      return kReplacementDefaults;
    case Kind::Material:
      break;
  }
  return kMaterialDefaults;
}

}  // namespace qor::dataformat::warehouse
