// The steps the work-order and review views share: the shape of a search answer, the merged
// field definitions and the column choice with the work-order tables.
#pragma once

#include <boost/json/fwd.hpp>
#include <span>
#include <string>
#include <vector>

#include "dataformat/common/columns.h"
#include "dataformat/common/meta_set.h"
#include "dataformat/common/rows_page.h"

namespace qor::dataformat::task {

// Where a work-order search answer keeps its records and page numbers (extractRows,
// extractRowsAndPage).
const common::ListShape& taskListShape();

// The 42 built-in fields followed by definitions, normalised (buildFieldMetas): a definition
// named like a built-in field replaces it.
common::MetaSet buildFieldMetas(const std::vector<common::FieldMeta>& definitions);

// The columns of a work-order view (columnsForFields) with the 16 default columns and the 42
// built-in fields.
std::vector<common::Column> columnsForFields(const common::MetaSet& metas,
                                             std::span<const std::string> fields);

}  // namespace qor::dataformat::task
