/*
 * Turns one form record into display texts, column by column. RowFormatter settles each column's
 * definition and rendering once, in its constructor; Format then asks Cell for each column's text.
 * Cell tries the record's value index first and takes the record's own members, through
 * FormatSystemValue, only when the index has no entry for the field. FormatFormValue expands a
 * sub-form into its rows or hands the stored value to FormatValueAs. A RowFormatter keeps nothing
 * of a record, so one instance serves many, but it holds a reference to the MetaSet, which must
 * outlive it.
 */
#include "dataformat/paas/record.h"

#include "dataformat/common/date_time.h"
#include "dataformat/common/display_name.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"

namespace qor::dataformat::paas {
namespace {

using common::FieldMeta;
using common::String;

struct NameMapping {
  std::string_view from;
  std::string_view to;
};

// Compared exactly, case included. "WFLOW_STATUS" leads to a name that FormatSystemValue computes
// from other members rather than reading it directly.
constexpr NameMapping kServiceNames[] = {
    {"CREATE_TIME", "createTime"},         {"CREATE_USER", "createUser"},
    {"UPDATE_TIME", "updateTime"},         {"CURRENT_NODE", "currentNode"},
    {"WFLOW_STATUS", "flowStatus"},        {"FINISHED_TIME", "finishedTime"},
    {"USER_DEPARTMENT", "userDepartment"},
};

// The custom states joined by "、".
std::string customStates(const boost::json::object& record) {
  return JoinedDisplay(common::ValueAt(record, "customStatus"), "、");
}

// A definition for a sub-form field that metas does not know: the name doubles as the label, and
// "text" has no entry in the type table, so the value gets the Generic rendering.
FieldMeta standIn(std::string_view name) {
  FieldMeta m;
  m.FieldName = name;
  m.DisplayName = name;
  m.FormType = "text";
  return m;
}

// Two rows holding Size = "L", Note = "" and Size = "M" give "Size: L | Size: M". Rows or items of
// an unexpected kind are skipped, not reported. Values go straight to FormatValue, so a sub-form
// nested in a row is not expanded again.
std::string subForm(const boost::json::value& rowsValue, const common::MetaSet& metas) {
  const auto* rows = rowsValue.if_array();
  if (rows == nullptr || rows->empty()) return "";
  std::string out;
  for (const auto& row : *rows) {
    const auto* ro = row.if_object();
    if (ro == nullptr) continue;
    const auto* values = ro->if_contains("subFormValueVOList");
    if (values == nullptr || !values->is_array()) continue;
    std::string parts;
    for (const auto& item : values->get_array()) {
      const auto* io = item.if_object();
      if (io == nullptr) continue;
      std::string name = String(common::ValueAt(*io, "fieldName"));
      const FieldMeta* known = metas.Find(name);
      // Declared outside the if because known may point to it until the end of this pass.
      FieldMeta fallback;
      if (known == nullptr) {
        fallback = standIn(name);
        known = &fallback;
      }
      boost::json::value scratch;
      std::string text = FormatValue(StoredValue(common::ValueAt(*io, "value"), scratch), *known);
      if (text.empty()) continue;
      if (!parts.empty()) parts += "; ";
      parts += known->DisplayName + ": " + text;
    }
    if (parts.empty()) continue;
    if (!out.empty()) out += " | ";
    out += parts;
  }
  return out;
}

}  // namespace

std::string FormatFormValue(const ValueIndex::Entry& entry, const common::MetaSet& metas,
                            const FieldMeta& meta, Rendering rendering) {
  if (entry.object != nullptr) {
    const auto& rows = common::ValueAt(*entry.object, "subFormContentVOList");
    bool listed = rows.is_array() && !rows.get_array().empty();
    // A flagged sub-form without usable rows ends here with "" and never falls through to its
    // stored value. meta and rendering play no part on this path.
    if (listed || Truthy(common::ValueAt(*entry.object, "isSubForm"))) return subForm(rows, metas);
  }
  // Has to live as long as stored, which may refer to it.
  boost::json::value scratch;
  const auto& stored =
      StoredValue(entry.value != nullptr ? *entry.value : common::Absent(), scratch);
  return FormatValueAs(rendering, stored, meta);
}

std::string FormatSystemValue(const boost::json::object& record, std::string_view name) {
  // Renaming comes first so that the branches below need to know just one spelling of each name.
  for (const auto& m : kServiceNames) {
    if (name == m.from) {
      name = m.to;
      break;
    }
  }
  if (name == "flowStatus") {
    std::string status = String(common::ValueAt(record, "workFlowStatus"));
    return status.empty() ? customStates(record) : status;
  }
  if (name == "customStatus") return customStates(record);
  if (name == "createTime" || name == "updateTime" || name == "finishedTime") {
    return common::FormatDateTime(common::ValueAt(record, name));
  }
  if (name == "createUser") return common::FormatDisplayName(common::ValueAt(record, "createUser"));
  if (name == "currentNode") {
    std::string node = String(common::ValueAt(record, "currentNode"));
    return node.empty() ? String(common::ValueAt(record, "currentNodeName")) : node;
  }
  if (name == "userDepartment") {
    const auto* user = common::ValueAt(record, "createUser").if_object();
    if (user == nullptr) return "";
    const auto* tags = user->if_contains("tagList");
    if (tags == nullptr || !tags->is_array()) return "";
    std::string out;
    for (const auto& tag : tags->get_array()) {
      const auto* to = tag.if_object();
      if (to == nullptr) continue;
      std::string t = String(common::ValueAt(*to, "tagName"));
      // Skipping a tag without text before the comma is added avoids stray commas.
      if (t.empty()) continue;
      if (!out.empty()) out += ",";
      out += t;
    }
    return out;
  }
  return String(common::ValueAt(record, name));
}

RowFormatter::RowFormatter(const common::MetaSet& metas, const std::vector<common::Column>& columns)
    : metas_(metas) {
  plans_.reserve(columns.size());
  for (const auto& c : columns) {
    FieldMeta meta;
    // A known definition wins over the column's own label and type; the column fills in only for a
    // field that metas lacks.
    if (const auto* known = metas.Find(c.Field)) {
      meta = *known;
    } else {
      meta.FieldName = c.Field;
      meta.DisplayName = c.Label;
      meta.FormType = c.FormType;
    }
    // Taken before meta is moved into the plan on the next line.
    Rendering r = RenderingOf(meta.FormType);
    plans_.push_back({c.Field, std::move(meta), r});
  }
}

// column must be below the number of columns given to the constructor; it is not checked. An entry
// found in the index decides the cell even when its text is "", with no second try among the
// system values.
std::string RowFormatter::Cell(std::size_t column, const boost::json::object& record,
                               const ValueIndex& index) const {
  const auto& plan = plans_[column];
  if (const auto* entry = index.Find(plan.field))
    return FormatFormValue(*entry, metas_, plan.meta, plan.rendering);
  return FormatSystemValue(record, plan.field);
}

boost::json::object RowFormatter::Format(const boost::json::object& record, const ValueIndex& index,
                                         const boost::json::storage_ptr& storage) const {
  // The size reserves room for all columns at once. emplace keeps the first of two columns with
  // the same field.
  boost::json::object row(plans_.size(), storage);
  for (std::size_t i = 0; i < plans_.size(); ++i)
    row.emplace(plans_[i].field, Cell(i, record, index));
  return row;
}

}  // namespace qor::dataformat::paas
