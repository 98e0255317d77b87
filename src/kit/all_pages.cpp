/*
 * Walks a paged search to its end and folds the answers into one payload. FetchAll gives the pager
 * a fetch callback; each body the pager passes it goes out through CallMethod, and readPage
 * reduces the parsed answer to its items and total. The first answer is also kept whole beside the
 * items. ContentPage and ListPage then dress gathered items as a single page whose counts come
 * from the items themselves.
 */
#include "kit/all_pages.h"

#include <chrono>

#include "cmdutil/pager.h"
#include "cmdutil/progress.h"
#include "dataformat/common/value_int.h"
#include "text/json.h"

namespace qor::kit {
namespace {

// The items of the first non-empty list under keys, and the total under totalKey (a number or
// numeric text; 0 when absent or unreadable).
cmdutil::Page readPage(const boost::json::object& o, const AllPages& paging) {
  cmdutil::Page page;
  for (std::string_view key : paging.itemKeys) {
    const auto* v = o.if_contains(key);
    // An empty list does not end the search: with keys "list" and "content", {"list": [],
    // "content": [1, 2]} yields two items. When no key fits, the page keeps no items.
    if (v == nullptr || !v->is_array() || v->get_array().empty()) continue;
    const auto& a = v->get_array();
    page.items.assign(a.begin(), a.end());
    break;
  }
  if (const auto* t = o.if_contains(paging.totalKey)) {
    page.total = dataformat::common::Int(*t).value_or(0);
  }
  return page;
}

}  // namespace

Result<Gathered> FetchAll(cmdutil::Factory& f, const Method& method,
                          const std::optional<client::QueryValues>& query, const std::string& body,
                          const AllPages& paging) {
  Gathered out;
  bool first = true;
  auto fetch = [&](const std::string& pageBody) -> Result<cmdutil::Page> {
    Result<std::string> data;
    if (paging.pageQuery != nullptr) {
      auto pageQuery = paging.pageQuery(pageBody);
      if (!pageQuery) return std::unexpected(pageQuery.error());
      data = CallMethod(f, method, *pageQuery, {});
    } else {
      data = CallMethod(f, method, query, pageBody);
    }
    if (!data) return std::unexpected(data.error());
    auto v = text::ParseJSON(*data);
    // An answer without data arrives from CallMethod as the text "null", which parses but is no
    // object, so it is an error here rather than an empty page.
    if (!v || !v->is_object()) return Fail("unexpected response format");
    cmdutil::Page page = readPage(v->get_object(), paging);
    // readPage must run before this: the move leaves *v without the lists it reads.
    if (first) {
      out.firstPage = std::move(*v);
      first = false;
    }
    return page;
  };
  cmdutil::ProgressReport progress(*f.io.err,
                                   cmdutil::ChooseProgressMode(f.io.errIsTerminal, f.env),
                                   std::string(paging.opID), std::string(paging.label));
  auto items = cmdutil::FetchAllPagesWithField(
      body, std::string(paging.pageKey), paging.pageSize,
      std::chrono::milliseconds(paging.pauseMillis), fetch,
      [&progress](int pageIndex, std::size_t collected) { progress.Page(pageIndex, collected); });
  if (!items) return std::unexpected(items.error());
  // The count is reported before the next line moves the items away.
  progress.Done(items->size());
  out.items = std::move(*items);
  return out;
}

boost::json::object ContentPage(std::vector<boost::json::value>&& items) {
  auto n = static_cast<std::int64_t>(items.size());
  boost::json::object o;
  o["content"] = boost::json::array(std::make_move_iterator(items.begin()),
                                    std::make_move_iterator(items.end()));
  o["totalElements"] = n;
  // Fixed at 1 even for no items, when totalElements and size are both 0.
  o["totalPages"] = 1;
  o["number"] = 0;
  o["size"] = n;
  return o;
}

boost::json::object ListPage(std::vector<boost::json::value>&& items) {
  auto n = static_cast<std::int64_t>(items.size());
  boost::json::object o;
  o["list"] = boost::json::array(std::make_move_iterator(items.begin()),
                                 std::make_move_iterator(items.end()));
  o["total"] = n;
  o["pages"] = 1;
  // This shape numbers its single page from 1, where ContentPage numbers it from 0.
  o["pageNum"] = 1;
  o["pageSize"] = n;
  return o;
}

}  // namespace qor::kit
