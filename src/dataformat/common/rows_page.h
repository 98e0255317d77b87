// The records and the paging numbers of a decoded search answer.
#pragma once

#include <boost/json/fwd.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "dataformat/common/records.h"

namespace qor::dataformat::common {

// Where a module's search answers keep their records and paging numbers. Each paging number is
// Int of the first non-empty of its keys in the answer object (0 when none is or it is no
// integer).
struct ListShape {
  std::span<const std::string_view> rowKeys;     // the lists of records, tried in order
  std::span<const std::string_view> nestedKeys;  // objects searched when no list is found
  std::span<const std::string_view> pageKeys;
  std::span<const std::string_view> pageSizeKeys;
  std::span<const std::string_view> totalElementsKeys;
  std::span<const std::string_view> totalPagesKeys;
};

// The shape of the list-style services' answers (spare parts, the cloud warehouse): records
// under the first non-empty of "list", "content", "records", "rows", looked for in "data" when
// the answer has none; paging numbers under "pageNum", "pageSize", "total" and "pages".
const ListShape& ListStyleShape();

// The records of a search answer, pointing into it, and its paging numbers.
struct RowsAndPage {
  std::vector<const boost::json::object*> rows;
  PageInfo page;
};

// The records of the answer object o (extractRows): the object items of the first of
// shape.rowKeys that holds a non-empty array (the later keys are not tried, even when those
// items hold no object); when none does, the records of the first of shape.nestedKeys whose
// value is an object (the later ones are not tried); else none. Never fails; the search goes no
// deeper than the answer nests objects.
std::vector<const boost::json::object*> ExtractRows(const boost::json::object& o,
                                                    const ListShape& shape);

// The records and paging numbers of the decoded answer v (extractRowsAndPage): a non-empty array
// is itself the list of records (its object items) with all numbers 0; an object gives
// ExtractRows and its own paging numbers; anything else no records and all numbers 0. Never
// fails.
RowsAndPage ExtractRowsAndPage(const boost::json::value& v, const ListShape& shape);

}  // namespace qor::dataformat::common
