/*
 * Flattens the history of one work order's reviews into rows of six texts. Each entry's time,
 * operator and action are read once and repeated on every row it yields, while its content text is
 * decoded a second time, as JSON of its own, to find the review items. An entry that is an object
 * gives at least one row, whatever its content holds.
 */
#include <boost/json.hpp>

#include "dataformat/common/date_time.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/display_name.h"
#include "dataformat/common/meta_set.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/task/review.h"
#include "dataformat/task/review_steps.h"
#include "dataformat/task/tables.h"
#include "text/utf8.h"

namespace qor::dataformat::task {
namespace {

// Between a review item's old and new value.
constexpr std::string_view kValueSeparator = "[ + + ]";
// The content key that marks an entry as saved for later, not a review item.
constexpr std::string_view kTempKey = "temp";

constexpr std::string_view kTimeKeys[] = {"createTime", "time", "updateTime"};
constexpr std::string_view kOperatorKeys[] = {"createUser", "user", "operator"};
constexpr std::string_view kOperatorNameKeys[] = {"userName", "createUserName", "displayName"};

// Rewords an exact match; any other action, an empty one included, passes through unchanged.
std::string completedAction(std::string action) {
  return action == "回访" ? "完成回访" : action;
}

void addRow(common::RowList& rows, const std::string& time, const std::string& op,
            const std::string& action, std::string_view item, std::string_view oldValue,
            std::string_view newValue) {
  // Sized for the six keys below. They have to match the names in ReviewHistoryColumns, or a
  // column finds no value.
  boost::json::object row(6);
  row.emplace("time", time);
  row.emplace("operator", op);
  row.emplace("action", action);
  row.emplace("item", item);
  row.emplace("oldValue", oldValue);
  row.emplace("newValue", newValue);
  rows.push_back(std::move(row));
}

void addEntryRows(common::RowList& rows, const boost::json::object& entry) {
  std::string time = common::FormatDateTime(common::FirstNonEmpty(entry, kTimeKeys));
  std::string op = common::FormatDisplayName(common::FirstNonEmpty(entry, kOperatorKeys));
  // Falls back to a plain name on the entry itself when the operator value yields no display name.
  if (op.empty()) op = common::String(common::FirstNonEmpty(entry, kOperatorNameKeys));
  std::string action = common::String(common::ValueAt(entry, "action"));
  std::string content = common::String(common::ValueAt(entry, "content"));

  auto items = parseReviewDynamicContent(content);
  // Content that is free text, blank or a JSON list still gives a row, showing the text untrimmed
  // as the new value.
  if (!items) {
    addRow(rows, time, op, completedAction(std::move(action)), "", "", content);
    return;
  }
  // The map compares std::string keys, so the view has to be copied into one for the lookup.
  auto temp = items->find(std::string(kTempKey));
  // The key's presence is not enough: with "temp" set to "0" or "false" the entry counts as
  // completed.
  if (temp != items->end() && isTruthyReviewFlag(temp->second))
    action = "暂存";
  else
    action = completedAction(std::move(action));
  bool any = false;
  for (const auto& [key, value] : *items) {
    if (key == kTempKey) continue;
    auto [oldValue, newValue] = splitReviewDynamicValue(value);
    addRow(rows, time, op, action, key, oldValue, newValue);
    any = true;
  }
  // Content such as {} or {"temp": "1"} names no item; this row keeps the entry's time, operator
  // and action visible.
  if (!any) addRow(rows, time, op, action, "", "", "");
}

}  // namespace

std::optional<std::map<std::string, std::string>> parseReviewDynamicContent(
    std::string_view content) {
  content = text::TrimSpace(content);
  if (content.empty()) return std::nullopt;
  auto decoded = common::DecodeGeneric(content);
  if (!decoded || !decoded->is_object()) return std::nullopt;
  std::map<std::string, std::string> items;
  for (const auto& kv : decoded->get_object())
    items[std::string(kv.key())] = common::String(kv.value());
  return items;
}

// Cuts at the first separator and trims nothing: "a[ + + ]b[ + + ]c" gives "a" and "b[ + + ]c".
std::pair<std::string, std::string> splitReviewDynamicValue(std::string_view value) {
  auto at = value.find(kValueSeparator);
  if (at == std::string_view::npos) return {"", std::string(value)};
  return {std::string(value.substr(0, at)), std::string(value.substr(at + kValueSeparator.size()))};
}

qor::Result<common::ListView> FormatReviewDynamic(std::string_view raw) {
  auto decoded = common::DecodeGeneric(raw);
  if (!decoded) return qor::Fail(std::move(decoded.error()));
  common::ListView out;
  // Set before the entries are looked for, so an answer without a list still gives the headings,
  // with no rows.
  out.Columns = ReviewHistoryColumns();
  if (const auto* entries = common::ExtractList(*decoded)) {
    // Entries that are not objects are skipped without an error.
    for (const auto& entry : *entries)
      if (const auto* o = entry.if_object()) addEntryRows(out.Rows, *o);
  }
  return out;
}

}  // namespace qor::dataformat::task
