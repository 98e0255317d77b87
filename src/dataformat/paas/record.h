// The cells of a form record: each column's value entry rendered by its field's form type, or,
// for a column the record's values do not hold, the record's own (system) value.
#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/meta_set.h"
#include "dataformat/common/records.h"
#include "dataformat/paas/render.h"
#include "dataformat/paas/values.h"

namespace qor::dataformat::paas {

// The text of a value entry (formatFormValue): a sub-form ("isSubForm" truthy or a non-empty
// "subFormContentVOList") renders its rows, each "label: text" of its non-empty values joined
// by "; ", rows without any left out, rows joined by " | " (labels and types from metas); any
// other entry its stored value (StoredValue) as meta's form type shows it. Never fails.
std::string FormatFormValue(const ValueIndex::Entry& entry, const common::MetaSet& metas,
                            const common::FieldMeta& meta, Rendering rendering);

// The text of a record's own field name (formatSystemValue), the upper-case names of the
// service ("CREATE_TIME", ...) read as their fields: flowStatus (workFlowStatus, else the
// custom states joined by "、"), customStatus, the three times, createUser's name, currentNode
// (else currentNodeName), userDepartment (the tag names of createUser's tagList), and any
// other name the text of the record's value under it. Never fails.
std::string FormatSystemValue(const boost::json::object& record, std::string_view name);

// The columns of a view made ready to format records: each column's definition (from metas,
// or one made of the column) with its rendering.
class RowFormatter {
 public:
  RowFormatter(const common::MetaSet& metas, const std::vector<common::Column>& columns);

  // The row of record whose values index holds: every column's Field, in column order, to its
  // text. Never fails.
  boost::json::object Format(const boost::json::object& record, const ValueIndex& index,
                             const boost::json::storage_ptr& storage = {}) const;

  // The text of one column (by position) of record.
  std::string Cell(std::size_t column, const boost::json::object& record,
                   const ValueIndex& index) const;

 private:
  struct Plan {
    std::string field;
    common::FieldMeta meta;
    Rendering rendering;
  };
  const common::MetaSet& metas_;
  std::vector<Plan> plans_;
};

}  // namespace qor::dataformat::paas
