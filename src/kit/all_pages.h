// `--all` for a module's search: every page of one catalogue method through the paging engine
// (kit/pager.h), with its progress on standard error, gathered into one payload that prints or
// formats as a single page would.
#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/query.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/call.h"
#include "kit/pager.h"

namespace qor::kit {

// The query parameters that carry a page's filter (a JSON object) for a method that takes no
// body. Fails with the module's own error for a filter it cannot send.
using PageQuery = Result<client::QueryValues> (*)(const std::string& pageBody);

// How a module pages its search.
struct AllPages {
  std::string_view pageKey;                // the body's page-number key: "page" or "pageNum"
  std::string_view opID;                   // the progress lines' operation id
  std::string_view label;                  // and label
  std::vector<std::string_view> itemKeys;  // the page's items: the first non-empty list of these
  std::string_view totalKey;               // the total the service reports (0 when absent)
  int pageSize = 50;
  int pauseMillis = 500;
  // Set for a method that takes its filter as query parameters: each page's body is sent as
  // these instead of as the request body.
  PageQuery pageQuery = nullptr;
};

// What the pages gave: every item in order, and the first page's answer (some modules carry
// its sums into the gathered payload).
struct Gathered {
  CompactItems items;
  boost::json::value firstPage;
};

// Fetches every page of method for the search body (a JSON object) with FetchPages (short page
// or total ends them, failing at kMaxPages; a page of a method of safety "read" is asked for
// again after a transient failure), reporting progress on standard error in the run's mode
// (cmdutil::ChooseProgressMode: the
// "@progress:" lines, a live line at a terminal, or nothing), then reports the end. Each page's
// data must be a JSON object ("unexpected response format"). With paging.pageQuery each page
// goes out as its query (query is not used then). Fails with the pager's or a page's
// error unchanged; no final report is written then (an open live line is ended).
Result<Gathered> FetchAll(cmdutil::Factory& f, const Method& method,
                          const std::optional<client::QueryValues>& query, const std::string& body,
                          const AllPages& paging);

// The gathered items as the compact JSON text of one page of the work-order services, keys in
// ascending order: {"content": items, "number": 0, "size": n, "totalElements": n,
// "totalPages": 1}. The items are dropped from `items` as they are written.
std::string ContentPage(CompactItems&& items);

// The gathered items as the text of one page of the list-style services: {"list": items,
// "pageNum": 1, "pageSize": n, "pages": 1, "total": n}.
std::string ListPage(CompactItems&& items);

}  // namespace qor::kit
