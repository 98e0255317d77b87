/*
 * Renders one JSON value as display text according to its field's form type. RenderingOf maps the
 * type name to a Rendering, FormatValueAs switches on that and passes the value to the matching
 * helper, and FormatValue does both steps. The helpers share a few building blocks: joinedDisplay
 * and preferredDisplay walk lists recursively, join drops empty parts, DisplayMap finds a name for
 * an object, and numberFloat with compact carries amounts from JSON to text. Apart from a lookup
 * table built on first use there is no state, so the order of calls does not matter.
 */
#include "dataformat/paas/render.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cmath>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "dataformat/common/date_time.h"
#include "dataformat/common/display_name.h"
#include "dataformat/common/plain_text.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/paas/tables.h"
#include "dataformat/paas/values.h"
#include "text/ascii.h"
#include "text/json_number.h"
#include "text/number.h"
#include "text/utf8.h"

namespace qor::dataformat::paas {
namespace {

using common::FieldMeta;
using common::String;

constexpr std::string_view kWideComma = "，";
// The order here is the order of the parts in DisplayMap's fallback text.
constexpr std::string_view kContactKeys[] = {"company", "department", "phone", "mobile", "address"};

struct TypeRendering {
  std::string_view type;
  Rendering rendering;
};

// Keys must be in lower case, since RenderingOf lowers the form type before the lookup and a key
// with a capital would never match. A type left out is shown as Generic. Were a type listed twice,
// the first entry would count.
constexpr TypeRendering kTypes[] = {
    {"pay", Rendering::Pay},
    {"tag", Rendering::Tag},
    {"tags", Rendering::Tag},
    {"date", Rendering::Date},
    {"datetime", Rendering::DateTime},
    {"timestamp", Rendering::DateTime},
    {"radio", Rendering::Choice},
    {"select", Rendering::Choice},
    {"checkbox", Rendering::Choice},
    {"number", Rendering::Number},
    {"formula", Rendering::Number},
    {"currency", Rendering::Currency},
    {"quotesumofnum", Rendering::QuoteSum},
    {"product", Rendering::Product},
    {"address", Rendering::Address},
    {"customeraddress", Rendering::Address},
    {"location", Rendering::Location},
    {"textarea", Rendering::PlainText},
    {"richtext", Rendering::PlainText},
    {"timezone", Rendering::TimeZone},
    {"cascader", Rendering::Cascader},
    {"customer", Rendering::SystemList},
    {"serviceprovider", Rendering::SystemList},
    {"warehouse", Rendering::Warehouse},
    {"logistics", Rendering::Logistics},
    {"jscodeblock", Rendering::CodeBlock},
    {"outdatasource", Rendering::OutSource},
    {"user", Rendering::JoinedNames},
    {"file", Rendering::JoinedNames},
    {"image", Rendering::JoinedNames},
    {"attachment", Rendering::JoinedNames},
    {"instock", Rendering::JoinedNames},
    {"linkman", Rendering::JoinedNames},
    {"contract", Rendering::JoinedNames},
    {"material", Rendering::JoinedNames},
    {"outstock", Rendering::JoinedNames},
    {"sparepart", Rendering::JoinedNames},
    {"connector", Rendering::JoinedNames},
    {"lackstock", Rendering::JoinedNames},
    {"insparepart", Rendering::JoinedNames},
    {"inwarehouse", Rendering::JoinedNames},
    {"qualityinfo", Rendering::JoinedNames},
    {"serviceitem", Rendering::JoinedNames},
    {"relateddata", Rendering::JoinedNames},
    {"relatedpart", Rendering::JoinedNames},
    {"outsparepart", Rendering::JoinedNames},
    {"outwarehouse", Rendering::JoinedNames},
    {"related_task", Rendering::JoinedNames},
    {"qualityresult", Rendering::JoinedNames},
    {"materialorder", Rendering::JoinedNames},
    {"insparepartstock", Rendering::JoinedNames},
    {"sunmiinwarehouse", Rendering::JoinedNames},
    {"outsparepartstock", Rendering::JoinedNames},
    {"sunmioutwarehouse", Rendering::JoinedNames},
};

// Gives null for an empty list as well as for a value that is no list, so callers send [] down the
// same path as a single value.
const boost::json::array* nonEmptyList(const boost::json::value& v) {
  const auto* a = v.if_array();
  return a != nullptr && !a->empty() ? a : nullptr;
}

// The order of keys is their priority: a later key counts only when the earlier ones are missing
// or empty.
std::string firstText(const boost::json::object& o, std::initializer_list<std::string_view> keys) {
  return String(common::FirstNonEmpty(o, keys));
}

// Empty parts take no separator with them: "a", "", "b" joined by "-" give "a-b". Callers rely on
// this and push texts without checking them first.
std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

// formatDisplayValue
std::string displayValue(const boost::json::value& v) {
  if (const auto* o = v.if_object()) return DisplayMap(*o);
  return common::FormatDisplayName(v);
}

// formatJoinDisplay
std::string joinedDisplay(const boost::json::value& v, std::string_view sep) {
  // Nested lists use the same separator at every depth, so [["a","b"],"c"] with "," reads "a,b,c"
  // and the nesting does not show.
  if (const auto* list = nonEmptyList(v)) {
    std::vector<std::string> parts;
    parts.reserve(list->size());
    for (const auto& item : *list)
      parts.push_back(joinedDisplay(item, sep));
    return join(parts, sep);
  }
  if (const auto* o = v.if_object()) return DisplayMap(*o);
  return String(v);
}

// The caller's keys come before the general display keys: with kTagKeys, an object whose name is
// "" and whose tagName is "VIP" gives "VIP". Only when none of them has a text does DisplayMap
// choose.
std::string preferredOne(const boost::json::value& v, std::span<const std::string_view> keys) {
  std::string out;
  if (const auto* o = v.if_object()) {
    out = String(common::FirstNonEmpty(*o, keys));
    if (out.empty()) out = DisplayMap(*o);
  } else {
    out = displayValue(v);
  }
  return out.empty() ? displayValue(v) : out;
}

// formatJoinPreferredDisplay
std::string preferredDisplay(const boost::json::value& v, std::string_view sep,
                             std::span<const std::string_view> keys) {
  // Each item picks its own key, so one list may mix objects named by different keys with plain
  // texts.
  if (const auto* list = nonEmptyList(v)) {
    std::vector<std::string> parts;
    parts.reserve(list->size());
    for (const auto& item : *list)
      parts.push_back(preferredDisplay(item, sep, keys));
    return join(parts, sep);
  }
  return preferredOne(v, keys);
}

// numberFloat
std::optional<double> numberFloat(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::int64:
      return static_cast<double>(v.get_int64());
    case boost::json::kind::uint64:
      return static_cast<double>(v.get_uint64());
    case boost::json::kind::double_:
      if (auto literal = text::NumberLiteral(v.get_double())) return text::ParseDouble(*literal);
      return v.get_double();
    case boost::json::kind::string: {
      std::string_view t = text::TrimSpace(std::string_view(v.get_string()));
      return text::ParseDouble(t);
    }
    // Null, booleans, lists and objects are no number. What follows is up to the caller:
    // formatNumber keeps the plain text, formatCurrency shows "", and formatQuoteSum leaves the
    // amount out of the sum.
    default:
      return std::nullopt;
  }
}

// formatFloatCompact
std::string compact(double d) {
  // Neither has a JSON number form, so a sum that overflows to infinity shows as "".
  if (std::isnan(d) || std::isinf(d)) return "";
  return String(boost::json::value(d));
}

// A definition without settings counts as switched off.
bool thousandsOn(const FieldMeta& meta) {
  return meta.Setting && Truthy(common::ValueAt(*meta.Setting, "showThousandSeparator"));
}

std::string settingText(const FieldMeta& meta, std::string_view key) {
  return meta.Setting ? String(common::ValueAt(*meta.Setting, key)) : std::string();
}

// Without the separator setting the value's own text is returned and never passes through a
// double. With it, 1234567.5 becomes "1,234,567.5", while a text that does not parse as a number
// is still shown as it came.
std::string formatNumber(const boost::json::value& v, const FieldMeta& meta) {
  std::string t = String(v);
  if (t.empty()) return t;
  if (thousandsOn(meta)) {
    if (auto n = numberFloat(v)) return AddThousands(compact(*n));
  }
  return t;
}

std::string formatCurrency(const boost::json::value& v, const FieldMeta& meta) {
  const auto* o = v.if_object();
  // A bare amount without a currency object is shown like a number field.
  if (o == nullptr) return formatNumber(v, meta);
  auto n = numberFloat(common::ValueAt(*o, "number"));
  // Without a readable amount the whole text is "", even when a currency is given; otherwise
  // 1234.5 with "USD" and separators on gives "1,234.5 USD".
  if (!n) return "";
  std::string out = compact(*n);
  if (thousandsOn(meta)) out = AddThousands(out);
  std::string currency = String(common::ValueAt(*o, "currency"));
  if (!currency.empty()) out += " " + currency;
  return out;
}

std::string formatQuoteSum(const boost::json::value& v) {
  const auto* o = v.if_object();
  if (o == nullptr) return String(v);
  double sum = numberFloat(common::ValueAt(*o, "fee")).value_or(0);
  if (const auto* materials = o->if_contains("materials"); materials && materials->is_array()) {
    for (const auto& m : materials->get_array()) {
      const auto* mo = m.if_object();
      if (mo == nullptr) continue;
      auto price = numberFloat(common::ValueAt(*mo, "salePrice"));
      auto number = numberFloat(common::ValueAt(*mo, "number"));
      // Both factors must be readable; a material lacking either adds nothing, rather than being
      // taken as one piece or as free.
      if (price && number) sum += *number * *price;
    }
  }
  return compact(sum);
}

std::string formatAddress(const boost::json::value& v) {
  // Only the first address of a list is shown; the others are ignored.
  if (const auto* list = nonEmptyList(v)) return formatAddress(list->front());
  const auto* o = v.if_object();
  if (o == nullptr) return String(v);
  std::string all = firstText(*o, {"allAddress", "all", "fullAddress"});
  // A ready-made full address wins, and the single parts are not looked at then.
  if (!all.empty()) return all;
  // Parts run from country down to street, each taken from the first of its alternative keys that
  // has a text. With adProvince "P", city "C" and street "S 1" the result is "P-C-S 1"; the
  // missing country and district leave no extra dash.
  return join({firstText(*o, {"adCountry", "country"}), firstText(*o, {"adProvince", "province"}),
               firstText(*o, {"adCity", "city"}), firstText(*o, {"adDist", "dist", "district"}),
               firstText(*o, {"adAddress", "address", "detailAddress", "detail", "street"})},
              "-");
}

// "A/B/ C " gives "C", and a text without a slash is returned whole, trimmed. A trailing slash
// gives "", which join later drops.
std::string lastSegment(std::string_view s) {
  s = text::TrimSpace(s);
  auto at = s.rfind('/');
  if (at != std::string_view::npos) s = s.substr(at + 1);
  return std::string(text::TrimSpace(s));
}

std::string formatCascader(const boost::json::value& v, const FieldMeta& meta) {
  const auto* list = nonEmptyList(v);
  if (list == nullptr) return String(v);
  std::vector<std::string> items;
  for (const auto& item : *list) {
    std::string t = String(item);
    if (!t.empty()) items.push_back(std::move(t));
  }
  // Also guards items.back() below, which must not be called on an empty vector.
  if (items.empty()) return "";
  bool multi = meta.Setting && Truthy(common::ValueAt(*meta.Setting, "isMulti"));
  std::string mode = settingText(meta, "displayMode");
  // With isMulti each item is a whole path of its own: "A/B" and "C/D" give "B,D", or "A/B,C/D" in
  // mode "2". Without it the items are the levels of one path: "A" and "B" give "A/B", or just "B"
  // in mode "1". An absent displayMode therefore means last segments for many choices but the full
  // path for a single one.
  if (multi) {
    if (mode != "2") {
      for (auto& item : items)
        item = lastSegment(item);
    }
    return join(items, ",");
  }
  if (mode == "1") return lastSegment(items.back());
  return join(items, "/");
}

std::string formatWarehouse(const boost::json::value& v) {
  const auto* o = v.if_object();
  if (o == nullptr) return displayValue(v);
  std::string warehouse = String(common::ValueAt(*o, "warehouseName"));
  // A position is shown only together with its warehouse; on its own it gives "".
  if (warehouse.empty()) return "";
  std::string position = String(common::ValueAt(*o, "positionName"));
  if (position.empty()) return "仓库：" + warehouse;
  return "仓库：" + warehouse + "；库位：" + position;
}

std::string logisticsOne(const boost::json::value& v) {
  const auto* o = v.if_object();
  if (o == nullptr) return String(v);
  std::string out = join({common::FormatDisplayName(common::ValueAt(*o, "company")),
                          String(common::ValueAt(*o, "no"))},
                         " ");
  out = std::string(text::TrimSpace(out));
  std::string phone = String(common::ValueAt(*o, "phone"));
  if (!phone.empty()) {
    out += " (" + phone + ")";
    // Trimmed once more because with neither company nor number the text would start with the
    // blank before the bracket: " (123)" becomes "(123)".
    out = std::string(text::TrimSpace(out));
  }
  return out;
}

std::string formatLogistics(const boost::json::value& v) {
  std::vector<std::string> parts;
  if (const auto* list = nonEmptyList(v)) {
    for (const auto& item : *list)
      parts.push_back(logisticsOne(item));
  } else {
    // An empty list also lands here and is treated as one value that is no object.
    parts.push_back(logisticsOne(v));
  }
  return join(parts, kWideComma);
}

// A non-empty list is joined and an object shows its members' values without the keys; any other
// kind, plain text included, gives "".
std::string formatCodeBlock(const boost::json::value& v) {
  if (nonEmptyList(v) != nullptr) return joinedDisplay(v, ",");
  const auto* o = v.if_object();
  if (o == nullptr) return "";
  std::vector<const boost::json::key_value_pair*> members;
  for (const auto& kv : *o)
    members.push_back(&kv);
  // Sorted by key so that the text does not depend on the order of members in the answer. The
  // pointers refer into v, which stays unchanged here, so nothing is copied.
  std::sort(members.begin(), members.end(),
            [](const auto* a, const auto* b) { return a->key() < b->key(); });
  std::vector<std::string> parts;
  for (const auto* kv : members)
    parts.push_back(displayValue(kv->value()));
  return join(parts, ",");
}

std::string formatSystemList(const boost::json::value& v) {
  const auto* list = nonEmptyList(v);
  if (list == nullptr) return displayValue(v);
  std::vector<std::string> parts;
  for (const auto& item : *list) {
    if (const auto* o = item.if_object()) {
      // Inside a list an object is known by these three keys alone, and one without them is left
      // out. A single object outside a list goes through displayValue above and so has
      // DisplayMap's wider choice of keys.
      parts.push_back(firstText(*o, {"name", "displayName", "customerName"}));
    } else {
      parts.push_back(displayValue(item));
    }
  }
  return join(parts, ",");
}

// An object for which DisplayMap finds no name falls through to its plain text instead of
// vanishing.
std::string formatGeneric(const boost::json::value& v) {
  if (nonEmptyList(v) != nullptr) return joinedDisplay(v, kWideComma);
  if (const auto* o = v.if_object()) {
    std::string name = DisplayMap(*o);
    if (!name.empty()) return name;
  }
  return String(v);
}

// Priority order for preferredDisplay, used by the Tag and OutSource renderings.
constexpr std::string_view kTagKeys[] = {"name", "tagName"};
constexpr std::string_view kOutSourceKeys[] = {"name", "displayName", "label"};

}  // namespace

Rendering RenderingOf(std::string_view formType) {
  // Built once, on the first call, which C++ makes thread-safe for a local static. The keys are
  // views of the literals in kTypes, which live as long as the program, so the map owns no text.
  static const std::unordered_map<std::string_view, Rendering> byType = [] {
    std::unordered_map<std::string_view, Rendering> m;
    for (const auto& t : kTypes)
      m.emplace(t.type, t.rendering);
    return m;
  }();
  std::string lower = text::LowerTrimmed(formType);
  auto it = byType.find(lower);
  return it == byType.end() ? Rendering::Generic : it->second;
}

std::string JoinedDisplay(const boost::json::value& v, std::string_view sep) {
  return joinedDisplay(v, sep);
}

std::string DisplayMap(const boost::json::object& o) {
  std::string name = String(common::FirstNonEmpty(o, DisplayKeys()));
  if (!name.empty()) return name;
  std::vector<std::string> parts;
  // Reached only when no display key has a text. Each contact member is tried as a display name
  // first and as plain text second, so a department "Sales" and a phone "123" read "Sales 123".
  for (auto key : kContactKeys) {
    const auto& v = common::ValueAt(o, key);
    std::string part = common::FormatDisplayName(v);
    if (part.empty()) part = String(v);
    parts.push_back(std::move(part));
  }
  return join(parts, " ");
}

std::string AddThousands(std::string_view t) {
  if (t.empty()) return "";
  std::string sign;
  // The sign is set aside before counting; otherwise "-123456" would count as seven characters and
  // come out as "-,123,456".
  if (t.front() == '-') {
    sign = "-";
    t.remove_prefix(1);
  }
  std::string_view whole = t, fraction;
  if (auto dot = t.find('.'); dot != std::string_view::npos) {
    whole = t.substr(0, dot);
    fraction = t.substr(dot);
  }
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes before a character when the number of characters from there to the end of the
    // whole part is a multiple of 3: in "1234567" that is at positions 1 and 4, giving
    // "1,234,567". The test i > 0 keeps "123456" from starting with a comma.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return sign + grouped + std::string(fraction);
}

// r is trusted to fit meta.FormType and is not compared with it. meta itself is read only for
// Number, Currency, Product and Cascader.
std::string FormatValueAs(Rendering r, const boost::json::value& v, const FieldMeta& meta) {
  switch (r) {
    case Rendering::Pay:
      if (const auto* o = v.if_object()) return firstText(*o, {"payStatus", "status", "name"});
      return String(v);
    case Rendering::Tag:
      return preferredDisplay(v, kWideComma, kTagKeys);
    case Rendering::Date:
      // Formatted in full first and then cut, so date and date-time fields accept the same inputs.
      return common::DatePart(common::FormatDateTime(v));
    case Rendering::DateTime:
      return common::FormatDateTime(v);
    case Rendering::Choice:
      if (nonEmptyList(v) != nullptr) return joinedDisplay(v, kWideComma);
      return displayValue(v);
    case Rendering::Number:
      return formatNumber(v, meta);
    case Rendering::Currency:
      return formatCurrency(v, meta);
    case Rendering::QuoteSum:
      return formatQuoteSum(v);
    case Rendering::Product: {
      // Must be a named variable, because keys holds a view of it until preferredDisplay returns.
      // A field "item" looks for "item_name" before the common product keys.
      std::string own = meta.FieldName + "_name";
      const std::string_view keys[] = {own, "productName", "name", "serialNumber"};
      return preferredDisplay(v, kWideComma, keys);
    }
    case Rendering::Address:
      return formatAddress(v);
    case Rendering::Location:
      if (const auto* o = v.if_object()) return firstText(*o, {"address", "name", "label"});
      return String(v);
    case Rendering::PlainText:
      return common::FormatPlainText(v);
    case Rendering::TimeZone:
      return displayValue(v);
    case Rendering::Cascader:
      return formatCascader(v, meta);
    case Rendering::SystemList:
      return formatSystemList(v);
    case Rendering::Warehouse:
      return formatWarehouse(v);
    case Rendering::Logistics:
      return formatLogistics(v);
    case Rendering::CodeBlock:
      return formatCodeBlock(v);
    case Rendering::OutSource:
      return preferredDisplay(v, ",", kOutSourceKeys);
    case Rendering::JoinedNames:
      return joinedDisplay(v, kWideComma);
    // The switch has no default label, so compilers that check enum switches can point out a newly
    // added Rendering that has no case here.
    case Rendering::Generic:
      break;
  }
  return formatGeneric(v);
}

// Looks the type up again on every call. This suits the mixed fields of sub-form rows; code that
// formats one field for many records should keep the Rendering and call FormatValueAs, as
// RowFormatter does.
std::string FormatValue(const boost::json::value& v, const FieldMeta& meta) {
  return FormatValueAs(RenderingOf(meta.FormType), v, meta);
}

}  // namespace qor::dataformat::paas
