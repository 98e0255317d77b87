/*
 * Builds fixed-column tables for a customer's products, a product search and the catalogue of
 * product types. Each public function picks the member that holds the rows and gives it to
 * common::FixedTable with its columns and a row function, which turns one record into an object
 * keyed like the columns. The two product tables share their columns and productRow, and differ in
 * where the rows and the customer's name come from.
 */
#include "dataformat/product/tables.h"

#include <array>
#include <string>

#include "dataformat/common/fixed_table.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_text.h"

namespace qor::dataformat::product {
namespace {

using common::FixedColumn;
using common::Member;

// The first text of each pair is the key productRow writes, the second the heading. A key changed
// here must change there as well.
constexpr std::array<FixedColumn, 6> kProductColumns{{
    {"id", "ID"},
    {"name", "产品名称"},
    {"serialNumber", "产品编号"},
    {"type", "产品类型"},
    {"customerName", "客户"},
    {"createTime", "创建时间"},
}};

// Pairs with catalogRow in the same way.
constexpr std::array<FixedColumn, 6> kCatalogColumns{{
    {"id", "ID"},
    {"name", "类型名称"},
    {"catalogNum", "类型编号"},
    {"conData", "类型"},
    {"pathName", "路径"},
    {"orderId", "排序"},
}};

// The text of v's member key when v is an object whose member is a text, else "".
std::string textOf(const boost::json::value* v, std::string_view key) {
  // Taking a pointer lets callers pass the result of if_contains directly, null included.
  if (v == nullptr || !v->is_object()) return "";
  const auto* m = v->get_object().if_contains(key);
  return m != nullptr && m->is_string() ? std::string(m->get_string()) : std::string();
}

// The customer's name arrives ready made because it is the one value the two product answers keep
// in different places.
boost::json::object productRow(const boost::json::object& p, std::string customerName) {
  return boost::json::object{
      {"id", Member(p, "id")},
      {"name", Member(p, "name")},
      {"serialNumber", Member(p, "serialNumber")},
      {"type", Member(p, "type")},
      {"customerName", std::move(customerName)},
      {"createTime", Member(p, "createTime")},
  };
}

std::string text(const boost::json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v == nullptr ? std::string() : common::String(*v);
}

// A missing member and one that is no integer both give nothing, which leaves the fallback to the
// caller: blank text for conData, 0 for orderId.
std::optional<std::int64_t> integer(const boost::json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v == nullptr ? std::nullopt : common::Int(*v);
}

// An unknown code stays visible as its number, so 2 shows as "2".
std::string kindText(std::optional<std::int64_t> conData) {
  if (!conData) return "";
  if (*conData == 0) return "目录";
  if (*conData == 1) return "类型";
  return std::to_string(*conData);
}

boost::json::object catalogRow(const boost::json::object& c) {
  std::string name = text(c, "name");
  // The test is on the text, so a name that is present but empty also gives way to catalogName.
  if (name.empty()) name = text(c, "catalogName");
  return boost::json::object{
      {"id", Member(c, "id")},
      {"name", name},
      {"catalogNum", text(c, "catalogNum")},
      {"conData", kindText(integer(c, "conData"))},
      {"pathName", text(c, "pathName")},
      {"orderId", integer(c, "orderId").value_or(0)},
  };
}

}  // namespace

common::ListView CustomerProductTable(const boost::json::object& data) {
  return common::FixedTable(
      kProductColumns, data.if_contains("list"), [](const boost::json::object& p) {
        // A customerName of another type, such as a number, leaves the cell empty and is not
        // converted.
        const auto* name = p.if_contains("customerName");
        return productRow(p, name != nullptr && name->is_string() ? std::string(name->get_string())
                                                                  : std::string());
      });
}

common::ListView ProductSearchTable(const boost::json::object& data) {
  return common::FixedTable(kProductColumns, data.if_contains("content"),
                            [](const boost::json::object& p) {
                              return productRow(p, textOf(p.if_contains("customer"), "name"));
                            });
}

std::optional<common::ListView> CatalogTable(const boost::json::value& data) {
  const auto* obj = data.if_object();
  if (obj == nullptr) return std::nullopt;
  const auto* list = obj->if_contains("list");
  // FixedTable would otherwise be asked for a table without rows; returning nothing lets the
  // caller tell this case apart.
  if (list == nullptr || !list->is_array() || list->get_array().empty()) return std::nullopt;
  return common::FixedTable(kCatalogColumns, list, catalogRow);
}

}  // namespace qor::dataformat::product
