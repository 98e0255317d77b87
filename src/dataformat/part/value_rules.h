// How the spare-part views show a field's value: the rule of its form type, read from the
// record itself or from the objects a stock, holding or record row nests ("sparepart",
// "repertory"), and the values computed from several members (stock status, personal quantity).
#pragma once

#include <boost/json/fwd.hpp>
#include <string>

#include "dataformat/common/form_view.h"
#include "dataformat/part/tables.h"

namespace qor::dataformat::part {

// The text of v by the form type (compared exactly):
// - "price": FormatPrice;
// - "enable": "启用" when Int(v) reads 1, otherwise "停用";
// - "datetime": common::FormatDateTime; "textarea": common::FormatPlainText;
// - "catalogList": the "catalogName" of each object of a list, joined with "，" ("" for
//   anything but a list);
// - "safetyStock": "未设置" when v is absent (null), otherwise String(v);
// - any other: String(v).
// Never fails.
std::string FormatFieldValue(const boost::json::value& v, std::string_view formType);

// A price with two decimals: "" for null; a number rounded to two digits after the point
// (3 -> "3.00"); a text that reads as a finite decimal number (surrounding blanks allowed) the
// same ("12.5" -> "12.50"); any other text as it stands; anything else String(v). Never fails.
std::string FormatPrice(const boost::json::value& v);

// The stock state of a stock row: "不足" when its safetyStock reads as an integer at least its
// repertoryCount (0 when that does not read), "预警" when its "warring" member IsTruthy, both
// joined by "/", "正常" when neither holds. Never fails.
std::string FormatStockStatus(const boost::json::object& row);

// A holding's quantity: Int of its repertoryCount plus Int of its applyBacking (each 0 when it
// does not read), in decimal. Never fails.
std::string FormatPersonalQuantity(const boost::json::object& row);

// Whether v counts as set: null is false, a boolean itself, a value that reads as an integer
// true unless 0, anything else true only when its String is exactly "true".
bool IsTruthy(const boost::json::value& v);

// The value of field in a row of kind: spare-part rows (and the detail) hold every field
// themselves; stock, holding and record rows read sparepartId from sparepart.id, serialNumber,
// name, type, standard, unit, description, salePrice and enable from the same keys of their
// "sparepart" object, repertoryName and repertoryType from repertory.name and repertory.type,
// and every other field from the row. Absent (null) when an object on the path is missing or no
// object. Never fails.
const boost::json::value& FieldValue(const boost::json::object& row, Kind kind,
                                     std::string_view field);

// The rule that shows the field meta defines in rows of kind: FormatFieldValue of FieldValue,
// except the computed fields (stockStatus in stock rows, quantity in holding and record rows).
// Chosen once per column.
common::ValueRule ChooseRule(Kind kind, const common::FieldMeta& meta);

}  // namespace qor::dataformat::part
