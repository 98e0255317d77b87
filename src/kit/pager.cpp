#include "kit/pager.h"

#include <optional>
#include <thread>

#include "cmdutil/progress.h"
#include "text/json.h"

namespace qor::kit {

Result<void> CompactItems::Add(const boost::json::value& item) {
  auto r = text::AppendJSON(text_, item, {.indent = 0, .keepDoubles = true});
  if (!r) return r;
  ends_.push_back(text_.size());
  return {};
}

std::string_view CompactItems::Text(std::size_t i) const {
  std::size_t start = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(text_).substr(start, ends_[i] - start);
}

boost::json::value CompactItems::operator[](std::size_t i) const {
  auto v = text::ParseJSON(Text(i));
  return v ? std::move(*v) : boost::json::value(nullptr);
}

void CompactItems::AppendArrayText(std::string& out) const {
  out.reserve(out.size() + text_.size() + ends_.size() + 2);
  out.push_back('[');
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.append(Text(i));
  }
  out.push_back(']');
}

void CompactItems::clear() {
  std::string().swap(text_);
  std::vector<std::size_t>().swap(ends_);
}

namespace {

bool ended(const Paging& paging, int pageNumber, const PageCount& page, std::size_t gathered) {
  switch (paging.end) {
    case PagesEnd::ShortPageOrTotal:
      return (page.total > 0 && static_cast<std::int64_t>(gathered) >= page.total) ||
             page.items < static_cast<std::size_t>(paging.pageSize);
    case PagesEnd::TotalPages:
      return page.items == 0 || page.totalPages <= 0 || pageNumber >= page.totalPages;
  }
  return true;
}

}  // namespace

Result<std::size_t> FetchPages(cmdutil::Factory& f, boost::json::object body, const Paging& paging,
                               const PageRequest& request, const PageMerge& merge) {
  std::optional<cmdutil::ProgressReport> progress;
  if (!paging.opID.empty() && f.io.err != nullptr) {
    progress.emplace(*f.io.err, cmdutil::ChooseProgressMode(f.io.errIsTerminal, f.env),
                     std::string(paging.opID), std::string(paging.label));
  }
  if (paging.pageSize > 0) body["pageSize"] = paging.pageSize;
  const auto pause = std::chrono::milliseconds(paging.pauseMillis);
  std::size_t gathered = 0;
  for (int i = 0; i < paging.maxPages; ++i) {
    if (i > 0) f.sleep(pause);
    body[paging.pageKey] = i + 1;
    auto encoded =
        paging.sortedKeys ? text::EncodeCompact(text::SortedKeys(body)) : text::EncodeCompact(body);
    if (!encoded) return FailWrap(encoded.error(), "marshal request body");
    auto data = request(*encoded);
    if (!data) return std::unexpected(data.error());
    auto page = merge(std::move(*data));
    if (!page) return std::unexpected(page.error());
    gathered += page->items;
    if (progress) progress->Page(i, gathered);
    if (ended(paging, i + 1, *page, gathered)) {
      if (progress) progress->Done(gathered);
      return gathered;
    }
  }
  if (paging.atLimit == AtPageLimit::Keep) {
    if (progress) progress->Done(gathered);
    return gathered;
  }
  return Failf(
      "stopped at the limit of {} pages with {} items: the service keeps answering full pages",
      paging.maxPages, gathered);
}

}  // namespace qor::kit
