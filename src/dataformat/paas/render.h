// A form value shown as one text by its field's form type.
#pragma once

#include <boost/json/fwd.hpp>
#include <string>
#include <string_view>

#include "dataformat/common/field_meta.h"

namespace qor::dataformat::paas {

// How a form type is shown; decided once per field.
enum class Rendering {
  Generic,      // text and every type not listed: a list joined, an object by its name
  Pay,          // pay
  Tag,          // tag, tags
  Date,         // date
  DateTime,     // datetime, timestamp
  Choice,       // radio, select, checkbox
  Number,       // number, formula
  Currency,     // currency
  QuoteSum,     // quotesumofnum
  Product,      // product
  Address,      // address, customeraddress
  Location,     // location
  PlainText,    // textarea, richtext
  TimeZone,     // timezone
  Cascader,     // cascader
  SystemList,   // customer, serviceprovider
  Warehouse,    // warehouse
  Logistics,    // logistics
  CodeBlock,    // jscodeblock
  OutSource,    // outdatasource
  JoinedNames,  // user, file, image, attachment, linkman, material and the other references
};

// The rendering of formType, trimmed and compared in lower case. Never fails.
Rendering RenderingOf(std::string_view formType);

// v (a stored value, see StoredValue) as the text meta's form type shows it (formatValue).
// Never fails: a value of an unexpected kind falls back to its text or "".
std::string FormatValue(const boost::json::value& v, const common::FieldMeta& meta);
// The same with the rendering already chosen (RenderingOf(meta.FormType)).
std::string FormatValueAs(Rendering r, const boost::json::value& v, const common::FieldMeta& meta);

// The name an object stands for (formatDisplayMap): the first non-empty of the 21 display keys
// (tables.h), else the names or texts of "company", "department", "phone", "mobile" and
// "address" joined by a blank; "" when none has one. Never fails.
std::string DisplayMap(const boost::json::object& o);

// The joined display of v (formatJoinDisplay): a non-empty list's items, each shown this way,
// empty texts left out, joined by sep; an object by DisplayMap; anything else its text. Never
// fails.
std::string JoinedDisplay(const boost::json::value& v, std::string_view sep);

// Grouped thousands (addThousands): "-1234567.5" gives "-1,234,567.5"; the part after the
// first "." is not grouped and no character is checked to be a digit. Never fails.
std::string AddThousands(std::string_view text);

}  // namespace qor::dataformat::paas
