/*
 * Works out which hits belong to a requested page and wraps them in one of two JSON page forms.
 * MakePage normalises the request, PageRange turns it into a half-open range of ordinals, and
 * PageCollector keeps that range while hits are offered. Totals count every hit, not just the rows
 * returned.
 */
#include "sandbox/paging.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace qor::sandbox {

namespace {

// The ordinals [first, last) of the items on a page, saturating at the largest size_t; a size
// of 0 covers everything.
std::pair<std::size_t, std::size_t> PageRange(const PageRequest& p) {
  constexpr std::size_t kMax = static_cast<std::size_t>(-1);
  if (p.size <= 0) return {0, kMax};
  auto size = static_cast<std::uint64_t>(p.size);
  // Page 3 of size 10 gives index 2, so first is 20 and last is 30.
  auto index = static_cast<std::uint64_t>(p.page < 1 ? 0 : p.page - 1);
  // index * size would overflow, so the range is empty and the page has no rows.
  if (index > kMax / size) return {kMax, kMax};
  std::size_t first = static_cast<std::size_t>(index * size);
  std::size_t last = first > kMax - size ? kMax : first + static_cast<std::size_t>(size);
  return {first, last};
}

std::int64_t TotalPages(std::size_t total, const PageRequest& p) {
  if (p.size <= 0) return total == 0 ? 0 : 1;
  auto size = static_cast<std::uint64_t>(p.size);
  // Rounds up: 21 hits at size 10 give (21 + 9) / 10 = 3 pages.
  return static_cast<std::int64_t>((total + size - 1) / size);
}

}  // namespace

PageRequest MakePage(std::optional<std::int64_t> page, std::optional<std::int64_t> size,
                     std::int64_t defaultSize, bool zeroMeansAll) {
  PageRequest p;
  p.page = std::max<std::int64_t>(1, page.value_or(1));
  // Only an explicit 0 asks for everything; a missing or negative size falls back to the default.
  if (zeroMeansAll && size.has_value() && *size == 0) {
    p.size = 0;
  } else {
    std::int64_t s = size.value_or(defaultSize);
    p.size = s < 1 ? defaultSize : s;
  }
  return p;
}

PageRequest BodyPage(const json::value& body, std::string_view pageKey, std::int64_t defaultSize,
                     bool zeroMeansAll) {
  return MakePage(Integer(body, pageKey), Integer(body, "pageSize"), defaultSize, zeroMeansAll);
}

PageRequest QueryPage(const Call& c) {
  return MakePage(c.QueryInt("pageNum"), c.QueryInt("pageSize"), 10);
}

json::object ListPage(json::array rows, std::size_t total, const PageRequest& p) {
  json::object o;
  o["list"] = std::move(rows);
  o["total"] = static_cast<std::int64_t>(total);
  o["pages"] = TotalPages(total, p);
  o["pageNum"] = p.page;
  o["pageSize"] = p.size;
  return o;
}

json::object ContentPage(json::array rows, std::size_t total, const PageRequest& p) {
  json::object o;
  // Counted before rows is moved from.
  auto n = static_cast<std::int64_t>(rows.size());
  o["content"] = std::move(rows);
  o["totalElements"] = static_cast<std::int64_t>(total);
  o["totalPages"] = TotalPages(total, p);
  o["number"] = p.page;
  o["size"] = p.size;
  o["numberOfElements"] = n;
  return o;
}

PageCollector::PageCollector(const PageRequest& page) : page_(page) {
  std::tie(first_, last_) = PageRange(page);
}

// Moves the rows out, so the collector is spent afterwards. The sandbox:: prefix is needed because
// the member hides the free function of the same name.
json::object PageCollector::ListPage() && {
  return sandbox::ListPage(std::move(rows_), total_, page_);
}

json::object PageCollector::ContentPage() && {
  return sandbox::ContentPage(std::move(rows_), total_, page_);
}

}  // namespace qor::sandbox
