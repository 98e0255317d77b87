/*
 * Builds a view's columns in two steps: ColumnsForFields settles which names to show, and
 * columnsFor turns names into columns using the definitions in metas. Each choice ends in the same
 * second step, so trimming and duplicate handling do not depend on where the names came from.
 */
#include "dataformat/common/columns.h"

#include <unordered_set>

#include "text/utf8.h"

namespace qor::dataformat::common {
namespace {

template <typename Name>
std::vector<Column> columnsFor(const MetaSet& metas, std::span<const Name> names) {
  std::vector<Column> out;
  out.reserve(names.size());
  // Holds views, not copies, so the text behind names must stay unchanged until the loop ends.
  std::unordered_set<std::string_view> taken;
  taken.reserve(names.size());
  for (const auto& raw : names) {
    std::string_view name = text::TrimSpace(std::string_view(raw));
    // Compared after trimming: "a", " a" and "" give one column.
    if (name.empty() || !taken.insert(name).second) continue;
    if (const auto* m = metas.Find(name))
      out.push_back({m->FieldName, m->DisplayName, m->FormType, m->Source});
    else
      out.push_back({std::string(name), std::string(name), "text", ""});
  }
  return out;
}

}  // namespace

std::vector<Column> ColumnsForNames(const MetaSet& metas, std::span<const std::string> names) {
  return columnsFor(metas, names);
}

std::vector<Column> ColumnsForNames(const MetaSet& metas, std::span<const std::string_view> names) {
  return columnsFor(metas, names);
}

std::vector<Column> ColumnsForFields(const MetaSet& metas, std::span<const std::string> requested,
                                     const ColumnDefaults& defaults) {
  if (!requested.empty()) return ColumnsForNames(metas, requested);
  // Strictly more: with builtinCount 10, ten definitions still give the defaults and eleven let
  // Show decide.
  if (metas.Size() > defaults.builtinCount) {
    std::vector<std::string_view> shown;
    shown.reserve(metas.Size());
    for (const auto& m : metas.All())
      if (m.Show) shown.emplace_back(m.FieldName);
    // Every definition may be hidden; the defaults stand in then, as when nothing was chosen.
    if (!shown.empty()) return ColumnsForNames(metas, shown);
  }
  return ColumnsForNames(metas, defaults.names);
}

}  // namespace qor::dataformat::common
