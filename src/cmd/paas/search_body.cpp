/*
 * Turns flag values or a given JSON body into the text of a form search request. Each function
 * takes and returns text, so no parsed document passes between them: a body is either built from
 * the quick flags or normalised from a complete one, and the shortcut filters can then be laid
 * over either. Whatever is encoded here passes through SortedKeys first, so the order of the
 * assignments never shows in the result, while a body that needs no edit comes back as the same
 * text. Failures return as a Result that names the step, except in the template lookup, which
 * answers with an empty string.
 */
#include "cmd/paas/search_body.h"

#include <algorithm>
#include <boost/json.hpp>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "cmdutil/body.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/json_number.h"
#include "text/utf8.h"

namespace qor::cmd::paas {
namespace {

// Each of these goes into a built body as [], so a search without filters still carries the keys.
// "statusList" is among them, so a status filter applied later replaces an empty list in a built
// body.
constexpr std::string_view kEmptyLists[] = {"conditions",
                                            "systemConditions",
                                            "authOrConditions",
                                            "connectorConditions",
                                            "customStatusSearchList",
                                            "customStatusList",
                                            "notCustomStatusList",
                                            "statusList",
                                            "queryStringFieldName"};

// The lists whose entries must be objects with a "property". They are checked in this order, so
// with several bad lists the first one here decides the error.
constexpr std::string_view kConditionLists[] = {"conditions", "systemConditions",
                                                "connectorConditions", "authOrConditions"};

// Entries must be lower case, because NormalizeOperator looks up lowered text; a mixed-case entry
// would never match. That is why "multiSelect" is handled apart.
constexpr std::string_view kOperators[] = {"eq",
                                           "ge",
                                           "gt",
                                           "in",
                                           "le",
                                           "lt",
                                           "like",
                                           "user",
                                           "empty",
                                           "not_eq",
                                           "not_in",
                                           "address",
                                           "between",
                                           "contain",
                                           "cascader",
                                           "location",
                                           "not_like",
                                           "array_eq",
                                           "array_in",
                                           "logistics",
                                           "not_empty",
                                           "object_in",
                                           "array_like",
                                           "not_contain",
                                           "array_not_eq",
                                           "array_not_in",
                                           "array_contain",
                                           "object_not_in",
                                           "array_not_like",
                                           "cascader_not_eq"};

std::optional<std::int64_t> decimal(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::int64_t n = 0;
  const char* begin = s.data();
  // from_chars accepts a leading minus but no plus, so the plus is stepped over by hand: "+5"
  // gives 5, and a lone "+" leaves no digits and fails.
  if (s.front() == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, s.data() + s.size(), n);
  // The end check refuses trailing text, so "12x" gives nothing instead of 12; a number too large
  // for 64 bits fails through ec.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

// intFromAny: an integer; a string or kept number literal whose trimmed text is a decimal
// integer; a whole double.
std::optional<std::int64_t> intFromAny(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::int64:
      return v.get_int64();
    case boost::json::kind::uint64:
      // Without this bound the cast would turn a value such as 2^63 into a negative number.
      if (v.get_uint64() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
      return static_cast<std::int64_t>(v.get_uint64());
    case boost::json::kind::double_: {
      double d = v.get_double();
      // Where a literal is kept, its text alone decides: "1e2" stops at the 'e' and gives nothing,
      // although its value is whole.
      if (auto literal = text::NumberLiteral(d)) return decimal(*literal);
      // Converting a double outside the int64 range is undefined, so the limit sits just under the
      // maximum of about 9.223e18. 10.0 gives 10; 10.5, infinity and NaN give nothing.
      if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.2e18) {
        return static_cast<std::int64_t>(d);
      }
      return std::nullopt;
    }
    case boost::json::kind::string:
      return decimal(text::TrimSpace(std::string_view(v.get_string())));
    default:
      return std::nullopt;
  }
}

std::string trimmedText(const boost::json::object& o, std::string_view key) {
  return dataformat::common::String(dataformat::common::ValueAt(o, key));
}

}  // namespace

Result<std::string> BuildFormSearchPayload(std::string_view templateBizID, std::string_view appID,
                                           std::string_view keyword,
                                           const std::vector<std::string>& searchCondition,
                                           int pageNum, int pageSize) {
  std::string_view templ = text::TrimSpace(templateBizID);
  if (templ.empty()) return Fail("template-biz-id is required when --data/--file is not provided");
  boost::json::object o;
  o["templateBizId"] = templ;
  o["pageNum"] = pageNum > 0 ? pageNum : 1;
  // The fallback of 100 applies only to 0 or less; the 10 that FormSearchOptions starts with
  // passes through as 10.
  o["pageSize"] = pageSize > 0 ? pageSize : 100;
  o["restoreFormValueFromEs"] = true;
  o["tableIndexListFlag"] = true;
  o["needButtonFlag"] = true;
  for (auto key : kEmptyLists)
    o[key] = boost::json::array();
  if (auto app = text::TrimSpace(appID); !app.empty()) o["appId"] = app;
  if (auto kw = text::TrimSpace(keyword); !kw.empty()) o["keyword"] = kw;
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  // The set only detects repeats while the vector keeps first-seen order: "a,b" and "b,c" give a,
  // b, c. insert copies the name, so moving it into the vector afterwards leaves the set intact.
  for (auto& name : cmdutil::SplitCommaValues(searchCondition))
    if (seen.insert(name).second) names.push_back(std::move(name));
  if (!names.empty()) {
    boost::json::array list;
    for (auto& n : names)
      list.emplace_back(n);
    o["searchCondition"] = std::move(list);
  }
  auto encoded = text::EncodeCompact(text::SortedKeys(o));
  if (!encoded) return FailWrap(encoded.error(), "marshal form search payload");
  return encoded;
}

std::string NormalizeOperator(std::string_view op) {
  std::string lower = text::LowerTrimmed(op);
  if (std::find(std::begin(kOperators), std::end(kOperators), lower) != std::end(kOperators)) {
    return lower;
  }
  if (lower == "multiselect") return "multiSelect";
  if (lower == "noteq" || lower == "not-eq") return "not_eq";
  // The fallback returns the argument itself, not the lowered copy: " EQ " becomes "eq", but " Foo
  // " keeps its blanks and capital.
  return std::string(op);
}

Result<std::string> NormalizeFormSearchPayload(const std::string& body,
                                               std::string_view templateBizID,
                                               std::string_view appID, int pageNum, int pageSize) {
  auto parsed = text::ParseJSON(body);
  if (!parsed) return FailWrap(parsed.error(), "decode form search payload");
  if (!parsed->is_object()) return Fail("decode form search payload: not a JSON object");
  auto& o = parsed->get_object();
  // Every edit below must set this flag; otherwise the original text is returned at the end and
  // the edit is lost.
  bool changed = false;
  // The body wins over the argument. When both are blank the key stays as it is and no error is
  // raised here.
  auto fill = [&](std::string_view key, std::string_view value) {
    std::string_view v = text::TrimSpace(value);
    if (trimmedText(o, key).empty() && !v.empty()) {
      o[key] = v;
      changed = true;
    }
  };
  fill("templateBizId", templateBizID);
  fill("appId", appID);
  // An acceptable value stays as written, so "20" as a string is not turned into a number. A
  // "pageSize" of 0 becomes 50 when 50 is given, and 100 when the argument is 0 too.
  auto positive = [&](std::string_view key, int given, int fallback) {
    const auto* v = o.if_contains(key);
    if (v != nullptr) {
      auto n = intFromAny(*v);
      if (n && *n > 0) return;
    }
    o[key] = given > 0 ? given : fallback;
    changed = true;
  };
  positive("pageNum", pageNum, 1);
  positive("pageSize", pageSize, 100);
  for (auto key : kConditionLists) {
    auto* list = o.if_contains(key);
    // An absent or null list is passed over and not replaced by an empty one.
    if (list == nullptr || list->is_null()) continue;
    if (!list->is_array()) return Failf("{} must be an array", key);
    auto& items = list->get_array();
    for (std::size_t i = 0; i < items.size(); ++i) {
      auto* cond = items[i].if_object();
      // The index counts from 0, so conditions[1] is the second entry.
      if (cond == nullptr) return Failf("{}[{}] must be an object", key, i);
      // An existing "property" takes precedence, and "fieldName" stays in the condition after
      // being copied. The check that follows therefore fails only when neither holds text.
      if (trimmedText(*cond, "property").empty()) {
        std::string field = trimmedText(*cond, "fieldName");
        if (!field.empty()) {
          (*cond)["property"] = field;
          changed = true;
        }
      }
      if (trimmedText(*cond, "property").empty()) {
        return Failf(
            "{}[{}].property is required; use property, not fieldName, in PaaS advanced search "
            "conditions",
            key, i);
      }
      if (auto* op = cond->if_contains("operator"); op != nullptr && op->is_string()) {
        std::string normal = NormalizeOperator(op->get_string());
        // Assigning only on a difference keeps a body whose operators are already normal byte for
        // byte; an operator that is no string is left alone.
        if (normal != std::string_view(op->get_string())) {
          *op = normal;
          changed = true;
        }
      }
    }
  }
  if (!changed) return body;
  auto encoded = text::EncodeCompact(text::SortedKeys(*parsed));
  if (!encoded) return FailWrap(encoded.error(), "marshal normalized form search payload");
  return encoded;
}

Result<std::string> ApplyShortcutFilters(const std::string& body, std::optional<int> status,
                                         std::optional<int> createView) {
  // Returns before parsing, so without a filter malformed JSON passes through here without an
  // error.
  if (!status && !createView) return body;
  auto parsed = text::ParseJSON(body);
  if (!parsed) return FailWrap(parsed.error(), "decode form search payload");
  if (!parsed->is_object()) return Fail("decode form search payload: not a JSON object");
  auto& o = parsed->get_object();
  // Replaces the whole list: [1,2] with status 3 becomes [3]. The braces matter, since parentheses
  // would take the number as a count of elements. A status of 0 is still sent, because the
  // optional decides and not the value.
  if (status) o["statusList"] = boost::json::array{*status};
  if (createView) o["createView"] = *createView;
  auto encoded = text::EncodeCompact(text::SortedKeys(*parsed));
  if (!encoded) return FailWrap(encoded.error(), "marshal form search payload");
  return encoded;
}

std::string ExtractTemplateIDFromSearchBody(std::string_view body) {
  if (text::TrimSpace(body).empty()) return "";
  auto parsed = text::ParseJSON(body);
  // Malformed JSON gives the same empty string as a body without an id, so callers cannot tell the
  // two apart.
  if (!parsed || !parsed->is_object()) return "";
  return dataformat::common::String(dataformat::common::FirstNonEmpty(
      parsed->get_object(), {"templateBizId", "formTemplateId", "templateId"}));
}

}  // namespace qor::cmd::paas
