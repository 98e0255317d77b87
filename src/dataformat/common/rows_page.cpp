/*
 * Finds the records and paging numbers in a decoded answer, guided by a ListShape that names the
 * keys to try. ExtractRowsAndPage takes a bare array as the records themselves and hands an object
 * to ExtractRows, which descends through nested objects until a non-empty list turns up. Rows are
 * pointers into the answer, so the decoded value must outlive them and stay unmodified.
 */
#include "dataformat/common/rows_page.h"

#include <boost/json.hpp>

#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"

namespace qor::dataformat::common {
namespace {

// The first non-empty value decides: if it is no integer, such as "n/a", the result is 0 and later
// keys are not tried.
std::int64_t pageNumber(const boost::json::object& o, std::span<const std::string_view> keys) {
  return Int(FirstNonEmpty(o, keys)).value_or(0);
}

constexpr std::string_view kListRowKeys[] = {"list", "content", "records", "rows"};
constexpr std::string_view kListNestedKeys[] = {"data"};
constexpr std::string_view kListPageKeys[] = {"pageNum"};
constexpr std::string_view kListPageSizeKeys[] = {"pageSize"};
constexpr std::string_view kListTotalKeys[] = {"total"};
constexpr std::string_view kListPagesKeys[] = {"pages"};
constexpr ListShape kListStyleShape{kListRowKeys,      kListNestedKeys, kListPageKeys,
                                    kListPageSizeKeys, kListTotalKeys,  kListPagesKeys};

}  // namespace

const ListShape& ListStyleShape() {
  return kListStyleShape;
}

std::vector<const boost::json::object*> ExtractRows(const boost::json::object& o,
                                                    const ListShape& shape) {
  std::vector<const boost::json::object*> rows;
  // A loop, not recursion: a hostile answer may nest "data" objects thousands deep.
  const boost::json::object* at = &o;
  while (at != nullptr) {
    for (auto key : shape.rowKeys) {
      const auto* list = at->if_contains(key);
      // An empty array is passed over like a missing one, so {"list": [], "rows": [{"id": 1}]}
      // gives the one row under "rows".
      if (list == nullptr || !list->is_array() || list->get_array().empty()) continue;
      const auto& items = list->get_array();
      rows.reserve(items.size());
      for (const auto& item : items)
        if (const auto* row = item.if_object()) rows.push_back(row);
      return rows;
    }
    const boost::json::object* next = nullptr;
    for (auto key : shape.nestedKeys) {
      const auto* nested = at->if_contains(key);
      if (nested != nullptr && nested->is_object()) {
        next = &nested->get_object();
        break;
      }
    }
    at = next;
  }
  return rows;
}

RowsAndPage ExtractRowsAndPage(const boost::json::value& v, const ListShape& shape) {
  RowsAndPage out;
  if (const auto* list = v.if_array()) {
    out.rows.reserve(list->size());
    for (const auto& item : *list)
      if (const auto* row = item.if_object()) out.rows.push_back(row);
  } else if (const auto* o = v.if_object()) {
    // The rows may come from a nested object, while the numbers below are read from o itself: with
    // the list-style shape {"data": {"list": [{}], "total": 5}} gives one row and TotalElements 0.
    out.rows = ExtractRows(*o, shape);
    out.page.Page = pageNumber(*o, shape.pageKeys);
    out.page.PageSize = pageNumber(*o, shape.pageSizeKeys);
    out.page.TotalElements = pageNumber(*o, shape.totalElementsKeys);
    out.page.TotalPages = pageNumber(*o, shape.totalPagesKeys);
  }
  return out;
}

}  // namespace qor::dataformat::common
