#include "kit/all_pages.h"

#include <chrono>

#include <fmt/format.h>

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
    if (!v || !v->is_object()) return Fail("unexpected response format");
    cmdutil::Page page = readPage(v->get_object(), paging);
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
  progress.Done(items->size());
  out.items = std::move(*items);
  return out;
}

std::string ContentPage(cmdutil::CompactItems&& items) {
  const std::size_t n = items.size();
  std::string page = R"({"content":)";
  items.AppendArrayText(page);
  items.clear();
  page += fmt::format(R"(,"number":0,"size":{},"totalElements":{},"totalPages":1}})", n, n);
  return page;
}

std::string ListPage(cmdutil::CompactItems&& items) {
  const std::size_t n = items.size();
  std::string page = R"({"list":)";
  items.AppendArrayText(page);
  items.clear();
  page += fmt::format(R"(,"pageNum":1,"pageSize":{},"pages":1,"total":{}}})", n, n);
  return page;
}

}  // namespace qor::kit
