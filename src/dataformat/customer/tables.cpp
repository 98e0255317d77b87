/*
 * Turns the "list" of a decoded customer answer into a list view with fixed columns. Each public
 * function hands common::FixedTable a column array, the list and a row builder that maps one
 * record to an object keyed by the columns' field names. The arrays are constants and each builder
 * reads only its record, so calls share no changing state.
 */
#include "dataformat/customer/tables.h"

#include <array>

#include "dataformat/common/fixed_table.h"

namespace qor::dataformat::customer {
namespace {

using common::FixedColumn;
using common::Member;

// Each entry is a field key and its label. The key must be one that customerRow writes, or the
// column finds no value; a label can change freely.
constexpr std::array<FixedColumn, 9> kCustomerColumns{{
    {"id", "ID"},
    {"name", "客户名称"},
    {"serialNumber", "客户编号"},
    {"lmName", "联系人"},
    {"lmPhone", "联系人电话"},
    {"customerManagerName", "客户负责人"},
    {"status", "状态"},
    {"createTime", "创建时间"},
    {"address", "地址"},
}};
constexpr std::array<std::string_view, 4> kCustomerAddressKeys{"adProvince", "adCity", "adDist",
                                                               "adAddress"};

constexpr std::array<FixedColumn, 7> kLinkmanColumns{{
    {"id", "ID"},
    {"name", "联系人名称"},
    {"phone", "电话"},
    {"dept", "部门"},
    {"email", "邮箱"},
    {"isMain", "是否为主联系人"},
    {"createTime", "创建时间"},
}};

constexpr std::array<FixedColumn, 3> kAddressColumns{{
    {"id", "ID"},
    {"address", "地址"},
    {"isMain", "是否是主地址"},
}};
constexpr std::array<std::string_view, 5> kAddressKeys{"province", "city", "dist", "street",
                                                       "address"};

// The cell text of record's member key when it has one, else "".
std::string presentText(const boost::json::object& record, std::string_view key) {
  // Absent and null differ here: an absent key gives empty text, while a null that is present
  // still goes through CellDefault.
  const auto* v = record.if_contains(key);
  return v == nullptr ? std::string() : common::CellDefault(*v);
}

boost::json::object customerRow(const boost::json::object& c) {
  // A missing customerAddress and one that is no object both reach JoinTexts as a null pointer, so
  // the row is built either way.
  const auto* address = c.if_contains("customerAddress");
  return boost::json::object{
      {"id", Member(c, "id")},
      {"name", Member(c, "name")},
      {"serialNumber", Member(c, "serialNumber")},
      {"lmName", Member(c, "lmName")},
      {"lmPhone", Member(c, "lmPhone")},
      {"customerManagerName", Member(c, "customerManagerName")},
      {"status", common::CellDefault(Member(c, "status"))},
      {"createTime", Member(c, "createTime")},
      {"address", common::JoinTexts(address == nullptr ? nullptr : address->if_object(),
                                    kCustomerAddressKeys)},
  };
}

boost::json::object linkmanRow(const boost::json::object& l) {
  return boost::json::object{
      {"id", Member(l, "id")},
      {"name", Member(l, "name")},
      {"phone", Member(l, "phone")},
      {"dept", Member(l, "dept")},
      {"email", Member(l, "email")},
      {"isMain", presentText(l, "isMain")},
      {"createTime", Member(l, "createTime")},
  };
}

// The address parts lie in the record itself, so JoinTexts gets the whole record. The flag is read
// as "ismain" and key lookup is case-sensitive, but it is stored under the column's "isMain".
boost::json::object addressRow(const boost::json::object& a) {
  return boost::json::object{
      {"id", Member(a, "id")},
      {"address", common::JoinTexts(&a, kAddressKeys)},
      {"isMain", presentText(a, "ismain")},
  };
}

}  // namespace

common::ListView CustomerSearchTable(const boost::json::object& data) {
  return common::FixedTable(kCustomerColumns, data.if_contains("list"), customerRow);
}

common::ListView LinkmanTable(const boost::json::object& data) {
  return common::FixedTable(kLinkmanColumns, data.if_contains("list"), linkmanRow);
}

common::ListView AddressTable(const boost::json::object& data) {
  return common::FixedTable(kAddressColumns, data.if_contains("list"), addressRow);
}

}  // namespace qor::dataformat::customer
