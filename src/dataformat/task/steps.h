// What the work-order and review views share: the shape of a search answer.
#pragma once

#include "dataformat/common/rows_page.h"

namespace qor::dataformat::task {

// Where a work-order search answer keeps its records and page numbers (extractRows,
// extractRowsAndPage).
const common::ListShape& taskListShape();

}  // namespace qor::dataformat::task
