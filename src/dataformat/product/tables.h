// The fixed tables of the product commands in table format: products and the catalogue of
// product types and their directories.
#pragma once

#include <boost/json.hpp>
#include <optional>

#include "dataformat/common/records.h"

namespace qor::dataformat::product {

// A customer's products, rows from "list": ID, 产品名称, 产品编号, 产品类型, 客户 (the record's
// "customerName" when it is a text, else empty), 创建时间. Never fails.
common::ListView CustomerProductTable(const boost::json::object& data);

// The product search, rows from "content": the same columns, 客户 being the "name" of the
// record's "customer" object when that is a text. Never fails.
common::ListView ProductSearchTable(const boost::json::object& data);

// The catalogue, one row per object item of "list": ID, 类型名称 (String of "name", else of
// "catalogName"), 类型编号, 类型 ("目录" for conData 0, "类型" for 1, any other integer in
// decimal, empty when it is none), 路径, 排序 (Int of "orderId", 0 when it does not read).
// Nothing when data is no object or its "list" is missing or empty: the caller shows the data
// as it came. Never fails.
std::optional<common::ListView> CatalogTable(const boost::json::value& data);

}  // namespace qor::dataformat::product
