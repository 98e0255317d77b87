/*
 * Writes a field's metadata as a JSON object, leaving out optional members that hold nothing.
 */
#include "dataformat/common/field_meta.h"

namespace qor::dataformat::common {

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const FieldMeta& m) {
  boost::json::object o;
  o["fieldName"] = m.FieldName;
  o["displayName"] = m.DisplayName;
  o["formType"] = m.FormType;
  o["isSystem"] = m.IsSystem;
  if (!m.Source.empty()) o["source"] = m.Source;
  if (m.Setting && !m.Setting->empty()) o["setting"] = *m.Setting;
  if (m.OrderID != 0) o["orderId"] = m.OrderID;
  o["show"] = m.Show;
  if (m.Required) o["required"] = true;
  // The object is built apart and moved in at the end, replacing whatever out held before.
  out = std::move(o);
}

}  // namespace qor::dataformat::common
