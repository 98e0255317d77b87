/*
 * Renders warehouse materials, BOMs and replacements as short texts, for lists and for single
 * records. One path serves all three kinds: the Kind value selects the column table, the default
 * columns and the rule chooser, and the common formatter applies them. The functions named after a
 * kind just fix that value and pass the raw text on. A rule is chosen from a field's form type and
 * then receives the record and the field's meta, so the small renderers below share one signature.
 * Replacements take one extra step in the detail view, where their nested materials are flattened
 * before formatting.
 */
#include "dataformat/warehouse/format.h"

#include <boost/json.hpp>
#include <charconv>

#include <fmt/format.h>

#include "dataformat/common/columns.h"
#include "dataformat/common/date_time.h"
#include "dataformat/common/decimals.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/field_list.h"
#include "dataformat/common/form_view.h"
#include "dataformat/common/plain_text.h"
#include "dataformat/common/rows_page.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "text/json_number.h"

namespace qor::dataformat::warehouse {
namespace {

using common::ValueAt;

// Gives null when the record lacks the field, so the renderers need no check for a missing key.
const boost::json::value& cell(const boost::json::object& r, const common::FieldMeta& m) {
  return ValueAt(r, m.FieldName);
}

// Accepts a JSON true and nothing else. The number 1, the text "true" and a missing field all read
// as not true, so the status renderers show them as stopped, forbidden or not permanent.
bool isTrue(const boost::json::value& v) {
  return v.is_bool() && v.get_bool();
}

std::string text(const boost::json::object& r, const common::FieldMeta& m) {
  return common::String(cell(r, m));
}
std::string dateTime(const boost::json::object& r, const common::FieldMeta& m) {
  return common::FormatDateTime(cell(r, m));
}
std::string plain(const boost::json::object& r, const common::FieldMeta& m) {
  return common::FormatPlainText(cell(r, m));
}
std::string price(const boost::json::object& r, const common::FieldMeta& m) {
  return FormatPrice(cell(r, m));
}
// Materials and replacements call a disabled record "停用", BOMs "禁用".
std::string enabledStopped(const boost::json::object& r, const common::FieldMeta& m) {
  return isTrue(cell(r, m)) ? "启用" : "停用";
}
std::string enabledForbidden(const boost::json::object& r, const common::FieldMeta& m) {
  return isTrue(cell(r, m)) ? "启用" : "禁用";
}
std::string permanent(const boost::json::object& r, const common::FieldMeta& m) {
  return isTrue(cell(r, m)) ? "永久有效" : "非永久";
}

// The rules every kind shares; nullptr when the form type is a kind's own.
common::ValueRule sharedRule(const common::FieldMeta& m) {
  if (m.FormType == "datetime") return dateTime;
  if (m.FormType == "textarea") return plain;
  return nullptr;
}

// The shared rules go first; an empty one tests false and lets the material's own form types
// decide. A form type unknown to both is shown as plain text.
common::ValueRule materialRule(const common::FieldMeta& m) {
  if (auto r = sharedRule(m)) return r;
  if (m.FormType == "price") return price;
  if (m.FormType == "materialStatus") return enabledStopped;
  return text;
}

common::ValueRule bomRule(const common::FieldMeta& m) {
  if (auto r = sharedRule(m)) return r;
  if (m.FormType == "bomEnabled") return enabledForbidden;
  return text;
}

common::ValueRule replacementRule(const common::FieldMeta& m) {
  if (auto r = sharedRule(m)) return r;
  // Two kinds of flag share this form type, so the field name has to tell permanence from the
  // enabled state.
  if (m.FormType == "replacementEnable")
    return m.FieldName == "isPermanently" ? permanent : enabledStopped;
  return text;
}

// The switch has no default, which lets a compiler warn when a new Kind is not handled. Material
// leaves it by break and takes the final return.
common::RuleChooser chooserOf(Kind kind) {
  switch (kind) {
    case Kind::Bom:
      return bomRule;
    case Kind::Replacement:
      return replacementRule;
    case Kind::Material:
      break;
  }
  return materialRule;
}

// The defaults are the caller's choice: lists pass the short default set, details the whole table
// order.
std::vector<common::Column> columnsFor(Kind kind, std::span<const std::string> fields,
                                       std::span<const std::string_view> defaults) {
  if (!fields.empty()) return common::ColumnsForNames(Columns(kind), fields);
  return common::ColumnsForNames(Columns(kind), defaults);
}

qor::Result<common::DetailView> detailRaw(Kind kind, std::string_view raw,
                                          std::span<const std::string> fields) {
  auto decoded = common::DecodeGeneric(raw);
  if (!decoded) return qor::Fail(std::move(decoded.error()));
  return FormatDecodedDetail(kind, *decoded, fields);
}

// Reads from record and writes to out, which must be different objects: out[key] replaces the
// nested object with its own id, and o would dangle if it lived in out. For example {"originalId":
// {"id": 7, "sn": "A1", "name": "Pump"}} gives originalId 7, originalSN "A1" and originalName
// "Pump". A value that is not an object, such as a bare id, is left as copied.
void liftMaterial(boost::json::object& out, const boost::json::object& record, std::string_view key,
                  std::string_view snKey, std::string_view nameKey) {
  const auto* nested = record.if_contains(key);
  if (nested == nullptr || !nested->is_object()) return;
  const auto& o = nested->get_object();
  out[key] = ValueAt(o, "id");
  out[snKey] = ValueAt(o, "sn");
  out[nameKey] = ValueAt(o, "name");
}

}  // namespace

std::vector<std::string> ParseFieldList(std::string_view text) {
  return common::ParseFieldList(text);
}

// The JSON type decides the route: integers are never turned into doubles, which would lose digits
// above 2^53, and texts are converted only when they read as a number from end to end.
std::string FormatPrice(const boost::json::value& v) {
  if (v.is_null()) return "";
  if (v.is_double()) {
    // A number beyond a double's reach is kept as its literal; it rounds exactly.
    if (auto literal = text::NumberLiteral(v.get_double())) {
      // If the literal cannot be rounded it is shown as it is.
      return common::TwoDecimalsOfText(*literal).value_or(std::string(*literal));
    }
    return common::TwoDecimals(v.get_double());
  }
  // Integers keep every digit.
  if (v.is_int64()) return fmt::format("{}.00", v.get_int64());
  // Reached by integers too large for int64, which the JSON parser stores as unsigned.
  if (v.is_uint64()) return fmt::format("{}.00", v.get_uint64());
  if (const auto* s = v.if_string()) {
    std::string_view t(*s);
    // from_chars takes no plus sign; one may lead, but not before a minus.
    std::string_view digits = t.starts_with('+') ? t.substr(1) : t;
    // Without this check "+-5" would lose its plus and pass as -5; it stays text instead, while
    // "+5" gives "5.00".
    bool signs = t.starts_with('+') && digits.starts_with('-');
    double d = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    // The end check rejects trailing characters and the error code an unreadable or out-of-range
    // number. So "12.5" gives "12.50", while "12.5kg", " 12.5" and "1e999" are returned unchanged.
    if (!digits.empty() && !signs && ec == std::errc() && end == digits.data() + digits.size())
      return common::TwoDecimals(d);
    return std::string(t);
  }
  return common::String(v);
}

// Works on an answer held in memory as a whole; FormatSearch uses the same shape, columns and
// chooser for a source.
common::ListView FormatDecodedSearch(Kind kind, const boost::json::value& data,
                                     std::span<const std::string> fields, bool includeRaw) {
  auto found = common::ExtractRowsAndPage(data, common::ListStyleShape());
  return common::FormatList(found, columnsFor(kind, fields, DefaultColumns(kind)), Columns(kind),
                            chooserOf(kind), includeRaw);
}

// The switch checks the shape for each kind before anything is read, so record is known to be
// non-null at the last return. That return must stay behind these checks.
qor::Result<common::DetailView> FormatDecodedDetail(Kind kind, const boost::json::value& data,
                                                    std::span<const std::string> fields) {
  const auto* record = data.if_object();
  // Built once for all kinds and moved into whichever FormatRecord call is reached; the two calls
  // lie on separate paths.
  auto columns = columnsFor(kind, fields, TableOrder(kind));
  switch (kind) {
    case Kind::Material:
      if (record == nullptr) return qor::Fail("material not found in response");
      break;
    case Kind::Bom:
      if (record == nullptr) return qor::Fail("bom not found in response");
      break;
    case Kind::Replacement: {
      if (record == nullptr) return qor::Fail("replacement not found in response");
      const auto* vo = record->if_contains("replacementVO");
      if (vo == nullptr || !vo->is_object())
        return qor::Fail("replacementVO not found in response");
      // Just the object under replacementVO is shown; its sibling keys in the answer do not reach
      // the view.
      boost::json::object flat = FlattenReplacement(vo->get_object());
      return common::FormatRecord(flat, std::move(columns), Columns(kind), chooserOf(kind));
    }
  }
  return common::FormatRecord(*record, std::move(columns), Columns(kind), chooserOf(kind));
}

qor::Result<common::ListView> FormatSearch(Kind kind, const common::ListSource& source,
                                           std::span<const std::string> fields, bool includeRaw) {
  return common::FormatListAnswer(source, common::ListStyleShape(),
                                  columnsFor(kind, fields, DefaultColumns(kind)), Columns(kind),
                                  chooserOf(kind), includeRaw);
}

qor::Result<common::ListView> FormatMaterialSearchResult(std::string_view raw,
                                                         std::span<const std::string> fields,
                                                         bool includeRaw) {
  return FormatSearch(Kind::Material, common::TextSource(raw), fields, includeRaw);
}
qor::Result<common::ListView> FormatBomSearchResult(std::string_view raw,
                                                    std::span<const std::string> fields,
                                                    bool includeRaw) {
  return FormatSearch(Kind::Bom, common::TextSource(raw), fields, includeRaw);
}
qor::Result<common::ListView> FormatReplacementSearchResult(std::string_view raw,
                                                            std::span<const std::string> fields,
                                                            bool includeRaw) {
  return FormatSearch(Kind::Replacement, common::TextSource(raw), fields, includeRaw);
}
qor::Result<common::DetailView> FormatMaterialDetailResult(std::string_view raw,
                                                           std::span<const std::string> fields) {
  return detailRaw(Kind::Material, raw, fields);
}
qor::Result<common::DetailView> FormatBomDetailResult(std::string_view raw,
                                                      std::span<const std::string> fields) {
  return detailRaw(Kind::Bom, raw, fields);
}
qor::Result<common::DetailView> FormatReplacementDetailResult(std::string_view raw,
                                                              std::span<const std::string> fields) {
  return detailRaw(Kind::Replacement, raw, fields);
}

// Starts from a full copy, so keys that are not lifted survive. Where a nested object exists, its
// sn and name overwrite top-level ones of the same target name, with null if it lacks them.
boost::json::object FlattenReplacement(const boost::json::object& record) {
  boost::json::object out = record;
  liftMaterial(out, record, "originalId", "originalSN", "originalName");
  liftMaterial(out, record, "replaceId", "replaceSN", "replaceName");
  return out;
}

}  // namespace qor::dataformat::warehouse
