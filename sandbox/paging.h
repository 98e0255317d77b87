// Paging, shared by every list endpoint: the requested page (read from a body's "page" or
// "pageNum" and "pageSize", or from the query), and a collector that walks the hits of a
// search in order, renders only those on the page and answers in one of the two page forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <boost/json.hpp>

#include "sandbox/call.h"

namespace qor::sandbox {

namespace json = boost::json;

// A requested page: 1-based number and size. A size of 0 means "everything" where allowed.
struct PageRequest {
  std::int64_t page = 1;
  std::int64_t size = 10;
};

// Reads page and size from the given values: a page below 1 becomes 1; a size below 1
// becomes defaultSize (or, with zeroMeansAll, a size of exactly 0 asks for everything).
PageRequest MakePage(std::optional<std::int64_t> page, std::optional<std::int64_t> size,
                     std::int64_t defaultSize, bool zeroMeansAll = false);

// The page a request body asks for: its members pageKey ("pageNum", or "page" for the work
// order searches) and "pageSize", read as MakePage reads them.
PageRequest BodyPage(const json::value& body, std::string_view pageKey = "pageNum",
                     std::int64_t defaultSize = 10, bool zeroMeansAll = false);

// The page the query parameters "pageNum" and "pageSize" ask for (default size 10).
PageRequest QueryPage(const Call& c);

// {"list", "total", "pages", "pageNum", "pageSize"}: the paging form of most back-end lists.
json::object ListPage(json::array rows, std::size_t total, const PageRequest& p);
// {"content", "totalElements", "totalPages", "number", "size", "numberOfElements"}: the form of
// the search-engine backed lists.
json::object ContentPage(json::array rows, std::size_t total, const PageRequest& p);

// Gathers one page while a search offers its hits in order: every hit is counted, and only
// the hits on the page are rendered.
class PageCollector {
 public:
  explicit PageCollector(const PageRequest& page);

  // Counts one hit; render() gives its row and is called only when the hit is on the page.
  template <class Render>
  void Add(Render&& render) {
    if (total_ >= first_ && total_ < last_) rows_.push_back(render());
    ++total_;
  }
  // Offers every item of a list.
  void AddAll(const json::array& items) {
    for (const auto& item : items)
      Add([&] { return item; });
  }
  std::size_t total() const { return total_; }

  // The page of the hits offered so far, in the ListPage or the ContentPage form.
  json::object ListPage() &&;
  json::object ContentPage() &&;

 private:
  PageRequest page_;
  std::size_t first_ = 0;
  std::size_t last_ = 0;
  std::size_t total_ = 0;
  json::array rows_;
};

}  // namespace qor::sandbox
