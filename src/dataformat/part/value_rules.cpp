/*
 * Turns the members of a spare-part, stock, holding or record row into display text. Two
 * independent choices settle a field: pathOf says where in the row its value sits, and the form
 * type says which formatter writes it. ChooseRule makes both choices together and returns a rule
 * with them compiled in as template arguments, so showing a cell repeats neither. FieldValue and
 * FormatFieldValue make one choice each at run time. Stock status and personal quantity go round
 * both, because they are worked out from several members of the row.
 */
#include "dataformat/part/value_rules.h"

#include <boost/json.hpp>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "dataformat/common/date_time.h"
#include "dataformat/common/decimals.h"
#include "dataformat/common/join.h"
#include "dataformat/common/plain_text.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "text/json_number.h"
#include "text/utf8.h"

namespace qor::dataformat::part {
namespace {

using common::Int;
using common::String;
using common::ValueAt;

// Where a field of a nesting row is read.
enum class Path {
  Own,            // the row's own member of the field's name
  Sparepart,      // the same key of the row's "sparepart" object
  SparepartID,    // sparepart.id
  RepertoryName,  // repertory.name
  RepertoryType,  // repertory.type
};

// Members that keep their name inside the nested object. A field left out of this list is read
// from the row itself.
constexpr std::string_view kSparepartKeys[] = {
    "serialNumber", "name", "type", "standard", "unit", "description", "salePrice", "enable"};

// The kind must be tested first, since the same name sits in different places: "name" is the row's
// own member in a Sparepart row but sparepart.name in a Stock row, while "repertoryCount" stays
// Own in both.
Path pathOf(Kind kind, std::string_view field) {
  if (kind == Kind::Sparepart || kind == Kind::Detail) return Path::Own;
  if (field == "sparepartId") return Path::SparepartID;
  if (field == "repertoryName") return Path::RepertoryName;
  if (field == "repertoryType") return Path::RepertoryType;
  for (auto key : kSparepartKeys)
    if (field == key) return Path::Sparepart;
  return Path::Own;
}

// The result refers into row or to the shared absent value, so it must not outlive row. The
// SparepartID and repertory paths fix their own key and ignore field.
template <Path P>
const boost::json::value& read(const boost::json::object& row, std::string_view field) {
  auto member = [&](std::string_view object, std::string_view key) -> const boost::json::value& {
    const auto* nested = row.if_contains(object);
    // A missing object and a member of another type, null included, end alike as absent;
    // get_object may only be called once the type is known.
    if (nested == nullptr || !nested->is_object()) return common::Absent();
    return ValueAt(nested->get_object(), key);
  };
  if constexpr (P == Path::Own) return ValueAt(row, field);
  if constexpr (P == Path::Sparepart) return member("sparepart", field);
  if constexpr (P == Path::SparepartID) return member("sparepart", "id");
  if constexpr (P == Path::RepertoryName) return member("repertory", "name");
  if constexpr (P == Path::RepertoryType) return member("repertory", "type");
}

// An empty Int result compares unequal to 1, so a missing or unreadable value shows as "停用" and
// not as blank.
std::string enableText(const boost::json::value& v) {
  return Int(v) == 1 ? "启用" : "停用";
}

std::string catalogText(const boost::json::value& v) {
  if (const auto* list = v.if_array())
    return common::FormatJoinMapField(*list, "catalogName", "，");
  return {};
}

// Only null counts as not set; a stored 0 goes through String like other values.
std::string safetyText(const boost::json::value& v) {
  if (v.is_null()) return "未设置";
  return String(v);
}

// The finite number the text s reads as (an optional sign, digits with an optional point and
// exponent), or nothing.
std::optional<double> decimalOf(std::string_view s) {
  s = text::TrimSpace(s);
  // from_chars accepts a leading minus but no plus, so one plus is taken off first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  // The number must use up the whole text: "12.5x" stops after 12.5 and is refused. from_chars
  // also reads "inf" and "nan", which the finite test excludes.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

using ValueFormat = std::string (*)(const boost::json::value&);

// Must list the same form types as ruleAt; a type added to only one of them would make
// FormatFieldValue and the column rules disagree.
ValueFormat formatFor(std::string_view formType) {
  if (formType == "price") return FormatPrice;
  if (formType == "enable") return enableText;
  if (formType == "datetime") return common::FormatDateTime;
  if (formType == "textarea") return common::FormatPlainText;
  if (formType == "catalogList") return catalogText;
  if (formType == "safetyStock") return safetyText;
  return String;
}

// With path and formatter as template arguments, each pair becomes its own function with the
// signature of a rule, needing no captured state.
template <Path P, ValueFormat F>
std::string cell(const boost::json::object& row, const common::FieldMeta& meta) {
  return F(read<P>(row, meta.FieldName));
}

template <Path P>
common::ValueRule ruleAt(std::string_view formType) {
  if (formType == "price") return cell<P, FormatPrice>;
  if (formType == "enable") return cell<P, enableText>;
  if (formType == "datetime") return cell<P, common::FormatDateTime>;
  if (formType == "textarea") return cell<P, common::FormatPlainText>;
  if (formType == "catalogList") return cell<P, catalogText>;
  if (formType == "safetyStock") return cell<P, safetyText>;
  return cell<P, String>;
}

// Adapts the row-level function to the rule signature; meta is unused because the text depends on
// several members and not on one field.
std::string stockStatusCell(const boost::json::object& row, const common::FieldMeta&) {
  return FormatStockStatus(row);
}

std::string quantityCell(const boost::json::object& row, const common::FieldMeta&) {
  return FormatPersonalQuantity(row);
}

}  // namespace

std::string FormatFieldValue(const boost::json::value& v, std::string_view formType) {
  return formatFor(formType)(v);
}

std::string FormatPrice(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::null:
      return {};
    // Integers and number texts round exactly: an ID-sized price keeps every digit.
    case boost::json::kind::int64:
      // Appending the decimals as text avoids a trip through double, which cannot hold every
      // integer above 2^53: 9007199254740993 gives "9007199254740993.00".
      return fmt::format("{}.00", v.get_int64());
    case boost::json::kind::uint64:
      return fmt::format("{}.00", v.get_uint64());
    case boost::json::kind::double_: {
      double d = v.get_double();
      // A number beyond a double's reach is kept as its literal; its value still rounds.
      if (auto literal = text::NumberLiteral(d)) {
        if (auto exact = common::TwoDecimalsOfText(*literal)) return *exact;
        return std::string(*literal);
      }
      return common::TwoDecimals(d);
    }
    case boost::json::kind::string: {
      std::string_view s = v.get_string();
      std::string_view t = text::TrimSpace(s);
      if (t.starts_with('+') && !t.substr(1).starts_with('-')) t.remove_prefix(1);
      // Exact decimal text comes first, and double is used only when that gives nothing. A text
      // that neither reads is returned from s, so its surrounding blanks are kept.
      if (auto exact = common::TwoDecimalsOfText(t)) return *exact;
      if (auto d = decimalOf(s)) return common::TwoDecimals(*d);
      return std::string(s);
    }
    default:
      return String(v);
  }
}

bool IsTruthy(const boost::json::value& v) {
  if (v.is_null()) return false;
  if (v.is_bool()) return v.get_bool();
  // Booleans are settled above, and only values that do not read as an integer reach the text test
  // below, which is exact: "True" is false.
  if (auto n = Int(v)) return *n != 0;
  return String(v) == "true";
}

std::string FormatStockStatus(const boost::json::object& row) {
  std::int64_t count = Int(ValueAt(row, "repertoryCount")).value_or(0);
  const auto& safety = ValueAt(row, "safetyStock");
  bool short_ = false;
  // A null safety stock sets no limit, and one that does not read as an integer leaves short_
  // false too.
  if (!safety.is_null()) {
    auto s = Int(safety);
    // Equality already counts as short: safety stock 5 with 5 in stock gives "不足", with 6 it does
    // not. A missing count is 0, so even a safety stock of 0 is then short.
    short_ = s && *s >= count;
  }
  bool warned = IsTruthy(ValueAt(row, "warring"));
  if (short_ && warned) return "不足/预警";
  if (short_) return "不足";
  if (warned) return "预警";
  return "正常";
}

// Each part falls back to 0 on its own, so a repertoryCount of 3 gives "5" with an applyBacking of
// 2 and "3" without one.
std::string FormatPersonalQuantity(const boost::json::object& row) {
  std::int64_t count = Int(ValueAt(row, "repertoryCount")).value_or(0);
  std::int64_t backing = Int(ValueAt(row, "applyBacking")).value_or(0);
  return std::to_string(count + backing);
}

// The switch turns the run-time path into the template argument read needs. The reference is good
// only while row lives.
const boost::json::value& FieldValue(const boost::json::object& row, Kind kind,
                                     std::string_view field) {
  switch (pathOf(kind, field)) {
    case Path::Own:
      return read<Path::Own>(row, field);
    case Path::Sparepart:
      return read<Path::Sparepart>(row, field);
    case Path::SparepartID:
      return read<Path::SparepartID>(row, field);
    case Path::RepertoryName:
      return read<Path::RepertoryName>(row, field);
    case Path::RepertoryType:
      return read<Path::RepertoryType>(row, field);
  }
  // Every Path value returns above; this line serves only a value outside the enum.
  return common::Absent();
}

common::ValueRule ChooseRule(Kind kind, const common::FieldMeta& meta) {
  // Computed fields must be caught before pathOf, which would send them to Own and show a plain
  // row member of that name. The kind matters too: "quantity" in a Stock row takes the ordinary
  // route.
  if (kind == Kind::Stock && meta.FieldName == "stockStatus") return stockStatusCell;
  if ((kind == Kind::Holding || kind == Kind::StockRecord || kind == Kind::UseRecord) &&
      meta.FieldName == "quantity") {
    return quantityCell;
  }
  switch (pathOf(kind, meta.FieldName)) {
    case Path::Own:
      return ruleAt<Path::Own>(meta.FormType);
    case Path::Sparepart:
      return ruleAt<Path::Sparepart>(meta.FormType);
    case Path::SparepartID:
      return ruleAt<Path::SparepartID>(meta.FormType);
    case Path::RepertoryName:
      return ruleAt<Path::RepertoryName>(meta.FormType);
    case Path::RepertoryType:
      return ruleAt<Path::RepertoryType>(meta.FormType);
  }
  return ruleAt<Path::Own>(meta.FormType);
}

}  // namespace qor::dataformat::part
