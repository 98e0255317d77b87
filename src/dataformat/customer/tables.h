// The fixed tables of the customer commands in table format: customers, their contacts
// ("linkmen") and their addresses. Each reads the rows from the answer's "list" (object items
// only; no list gives an empty table).
#pragma once

#include <boost/json.hpp>

#include "dataformat/common/records.h"

namespace qor::dataformat::customer {

// Customers: ID, 客户名称, 客户编号, 联系人, 联系人电话, 客户负责人, 状态 (the status's cell text,
// "<nil>" when the record has none), 创建时间, and 地址 (adProvince, adCity, adDist and adAddress
// of "customerAddress" that are non-empty texts, blank-separated). Never fails.
common::ListView CustomerSearchTable(const boost::json::object& data);

// Contacts: ID, 联系人名称, 电话, 部门, 邮箱, 是否为主联系人 (the cell text of "isMain" when the
// record has one, else empty), 创建时间. Never fails.
common::ListView LinkmanTable(const boost::json::object& data);

// Addresses: ID, 地址 (province, city, dist, street and address that are non-empty texts,
// blank-separated) and 是否是主地址 (the cell text of "ismain" when present, else empty). Never
// fails.
common::ListView AddressTable(const boost::json::object& data);

}  // namespace qor::dataformat::customer
