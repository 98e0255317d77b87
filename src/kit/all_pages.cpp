/*
 * Gathers a paged search into one result and writes it back as the text of a single page. FetchAll
 * supplies FetchPages with two callbacks that share its locals: request fetches a page's text, and
 * merge adds that page's items to out and returns the counts the engine works with. ContentPage
 * and ListPage then render the gathered items through onePage, each with its own keys.
 */
#include "kit/all_pages.h"

#include <fmt/format.h>

#include "dataformat/common/value_int.h"
#include "registry/registry.h"
#include "text/json.h"

namespace qor::kit {
Result<Gathered> FetchAll(cmdutil::Factory& f, const Method& method,
                          const std::optional<client::QueryValues>& query, const std::string& body,
                          const AllPages& paging) {
  // The body is checked before the first page is requested, so a malformed one fails without a
  // call to the service.
  auto parsed = text::ParseJSON(body);
  if (!parsed) return FailWrap(parsed.error(), "parse request body");
  if (!parsed->is_object()) {
    return FailWrap(Error("request body is not a JSON object"), "parse request body");
  }
  auto m = registry::LookupFromSpecs("specs", method.service, method.resource, method.name);
  if (!m) return std::unexpected(m.error());
  Gathered out;
  bool first = true;
  auto request = [&](const std::string& pageBody) -> Result<std::string> {
    if (paging.pageQuery == nullptr) return CallRegistered(f, *m, query, pageBody);
    auto pageQuery = paging.pageQuery(pageBody);
    if (!pageQuery) return std::unexpected(pageQuery.error());
    return CallRegistered(f, *m, *pageQuery, {});
  };
  // The items of the first non-empty list under the item keys, and the total under the total
  // key (a number or numeric text; 0 when absent or unreadable).
  auto merge = [&](std::string&& data) -> Result<PageCount> {
    auto v = text::ParseJSON(data);
    if (!v || !v->is_object()) return Fail("unexpected response format");
    const auto& o = v->get_object();
    PageCount page;
    for (std::string_view key : paging.itemKeys) {
      const auto* items = o.if_contains(key);
      // An absent, non-list or empty value moves on to the next key. With the keys "content" and
      // "list", {"content":[],"list":[1,2]} yields the two items of "list"; the break below then
      // keeps later keys from adding more.
      if (items == nullptr || !items->is_array() || items->get_array().empty()) continue;
      for (const auto& item : items->get_array()) {
        if (auto added = out.items.Add(item); !added) {
          return FailWrap(added.error(), "keep page items");
        }
      }
      page.items = items->get_array().size();
      break;
    }
    if (const auto* t = o.if_contains(paging.totalKey)) {
      page.total = dataformat::common::Int(*t).value_or(0);
    }
    if (first) {
      // This has to come last: o, items and t all point into v, which is emptied by the move.
      out.firstPage = std::move(*v);
      first = false;
    }
    return page;
  };
  Paging engine{.pageKey = paging.pageKey,
                .pageSize = paging.pageSize,
                .pauseMillis = paging.pauseMillis,
                .retryReads = m->Safety == "read",
                .opID = paging.opID,
                .label = paging.label};
  auto fetched = FetchPages(f, std::move(parsed->get_object()), engine, request, merge);
  if (!fetched) return std::unexpected(fetched.error());
  return out;
}

namespace {

// The items as one page's text: {"<key>": items, then tail with the count filled in twice}.
std::string onePage(CompactItems&& items, std::string_view head, fmt::string_view tail) {
  // Taken before the items are written, because AppendArrayText drops them as it goes.
  const std::size_t n = items.size();
  std::string page(head);
  items.AppendArrayText(page);
  items.clear();
  // Both placeholders receive n and "}}" prints the one brace that closes head's object: three
  // items end a list page with "pageSize":3,"pages":1,"total":3}.
  page += fmt::vformat(tail, fmt::make_format_args(n, n));
  return page;
}

}  // namespace

std::string ContentPage(CompactItems&& items) {
  return onePage(std::move(items), R"({"content":)",
                 R"(,"number":0,"size":{},"totalElements":{},"totalPages":1}})");
}

std::string ListPage(CompactItems&& items) {
  return onePage(std::move(items), R"({"list":)",
                 R"(,"pageNum":1,"pageSize":{},"pages":1,"total":{}}})");
}

}  // namespace qor::kit
