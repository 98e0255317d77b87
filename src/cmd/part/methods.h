// The catalogue methods the spare-part commands call, and how their searches page.
#pragma once

#include "kit/all_pages.h"
#include "kit/call.h"

namespace qor::cmd::part {

inline constexpr kit::Method kSearchMethod{"part", "part-query", "search"};
inline constexpr kit::Method kDetailMethod{"part", "part-query", "detail"};
inline constexpr kit::Method kFieldListMethod{"part", "part-query", "field-list"};
inline constexpr kit::Method kStockSearchMethod{"part", "part-repertory-query", "stock-search"};
inline constexpr kit::Method kStockDistributionMethod{"part", "part-repertory-query",
                                                      "stock-distribution"};
inline constexpr kit::Method kPersonalSearchMethod{"part", "part-personal-query", "search"};
inline constexpr kit::Method kStockRecordMethod{"part", "part-personal-query", "stock-record"};
inline constexpr kit::Method kUseRecordMethod{"part", "part-personal-query", "use-record"};
inline constexpr kit::Method kUsersMethod{"part", "part-personal-query", "users"};
inline constexpr kit::Method kHoldingMethod{"part", "part-personal-query", "holding"};

// The paging of a spare-part search: pages numbered under "pageNum", 50 a page, half a second
// between pages, the items under "list" and the total under "total"; opID and label name the
// progress lines.
inline kit::AllPages PartPages(std::string_view opID, std::string_view label) {
  return {.pageKey = "pageNum",
          .opID = opID,
          .label = label,
          .itemKeys = {"list"},
          .totalKey = "total"};
}

}  // namespace qor::cmd::part
