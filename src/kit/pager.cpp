/*
 * Fetches a paged result page by page and offers compact storage for the gathered items.
 * FetchPages numbers and encodes a body, sends it through the caller's request, resends it while
 * RetryWait allows, and hands the answer to the caller's merge. The counts merge returns feed the
 * ended check, which stops the loop. CompactItems stands apart from that loop: it packs items into
 * a single string and finds them again by their end offsets.
 */
#include "kit/pager.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "cmdutil/progress.h"
#include "errors/payloads.h"
#include "sys/terminal.h"
#include "text/json.h"

namespace qor::kit {

Result<void> CompactItems::Add(const boost::json::value& item) {
  auto r = text::AppendJSON(text_, item, {.indent = 0, .keepDoubles = true});
  if (!r) return r;
  // Records where the item stops, which is also where the next one starts: adding 1 and then
  // {"a":2} gives the ends 1 and 8, so item 1 is the 7 characters from offset 1.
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
  // Room for the texts, two brackets and the commas, so the appends below do not reallocate.
  out.reserve(out.size() + text_.size() + ends_.size() + 2);
  out.push_back('[');
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.append(Text(i));
  }
  out.push_back(']');
}

void CompactItems::clear() {
  // Swapping with an empty string gives the memory back, which clear() on the string need not do.
  std::string().swap(text_);
  std::vector<std::size_t>().swap(ends_);
}

namespace {

// The seconds of a Retry-After value: delta-seconds, or an HTTP date ("Sun, 06 Nov 1994
// 08:49:37 GMT") counted from now; nothing for anything else.
std::optional<std::chrono::seconds> retryAfter(std::string_view v,
                                               std::chrono::system_clock::time_point now) {
  if (v.empty()) return std::nullopt;
  std::int64_t secs = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), secs);
  // The number must fill the whole value; "12 s" is not taken as 12 but goes on to the date check,
  // which rejects it by its length.
  if (ec == std::errc() && end == v.data() + v.size()) {
    if (secs < 0) return std::nullopt;
    return std::chrono::seconds(secs);
  }
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // "Www, DD Mon YYYY HH:MM:SS GMT"
  if (v.size() != 29 || v.substr(3, 2) != ", " || v.substr(25) != " GMT") return std::nullopt;
  auto number = [&](std::size_t at, std::size_t len) -> std::optional<int> {
    int n = 0;
    auto [e, err] = std::from_chars(v.data() + at, v.data() + at + len, n);
    if (err != std::errc() || e != v.data() + at + len) return std::nullopt;
    return n;
  };
  auto day = number(5, 2), year = number(12, 4), hour = number(17, 2), minute = number(20, 2),
       second = number(23, 2);
  unsigned month = 0;
  for (unsigned m = 0; m < 12; ++m)
    if (v.substr(8, 3) == kMonths[m]) month = m + 1;
  if (!day || !year || !hour || !minute || !second || month == 0) return std::nullopt;
  std::chrono::year_month_day ymd{std::chrono::year(*year), std::chrono::month(month),
                                  std::chrono::day(static_cast<unsigned>(*day))};
  // Rejects days the calendar lacks, such as 31 Feb.
  if (!ymd.ok()) return std::nullopt;
  auto at = std::chrono::sys_days(ymd) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
            std::chrono::seconds(*second);
  auto left = std::chrono::duration_cast<std::chrono::seconds>(at - now);
  // A date already past means no wait, not a negative one.
  return left.count() < 0 ? std::chrono::seconds(0) : left;
}

bool ended(const Paging& paging, int pageNumber, const PageCount& page, std::size_t gathered) {
  switch (paging.end) {
    case PagesEnd::ShortPageOrTotal:
      // With a page size of 50 and a total of 100, the second full page ends the fetch without
      // asking for an empty third. A total of 0 is unknown and cannot end it; then only a short
      // page does.
      return (page.total > 0 && static_cast<std::int64_t>(gathered) >= page.total) ||
             page.items < static_cast<std::size_t>(paging.pageSize);
    case PagesEnd::TotalPages:
      return page.items == 0 || page.totalPages <= 0 || pageNumber >= page.totalPages;
  }
  return true;
}

}  // namespace

std::optional<std::chrono::milliseconds> RetryWait(const Error& err, int retry,
                                                   std::chrono::system_clock::time_point now) {
  const auto* status = FindCause<HTTPStatusError>(err);
  bool transient = FindCause<TransientFailure>(err) != nullptr;
  if (status != nullptr) {
    int s = status->status;
    transient = transient || s == 429 || s == 502 || s == 503 || s == 504;
  }
  if (!transient) return std::nullopt;
  if (status != nullptr) {
    // A wait of 30 seconds or more is not followed; the doubling wait below applies instead.
    if (auto said = retryAfter(status->retryAfter, now); said && *said < std::chrono::seconds(30))
      return std::chrono::duration_cast<std::chrono::milliseconds>(*said);
  }
  // The exponent is clamped to 0 to 16, which keeps the shift valid for any retry number; retry 3
  // gives 1000 ms times 4.
  return std::chrono::milliseconds(1000) * (1 << std::clamp(retry - 1, 0, 16));
}

Result<std::size_t> FetchPages(cmdutil::Factory& f, boost::json::object body, const Paging& paging,
                               const PageRequest& request, const PageMerge& merge) {
  std::optional<cmdutil::ProgressReport> progress;
  if (!paging.opID.empty() && f.io.err != nullptr) {
    progress.emplace(*f.io.err, cmdutil::ChooseProgressMode(f.io.errIsTerminal, f.env),
                     std::string(paging.opID), std::string(paging.label));
    progress->FitTo(sys::TerminalSizeOf(f.io.errFd, f.env).columns);
  }
  if (paging.pageSize > 0) body["pageSize"] = paging.pageSize;
  const auto pause = std::chrono::milliseconds(paging.pauseMillis);
  std::size_t gathered = 0;
  for (int i = 0; i < paging.maxPages; ++i) {
    if (i > 0) f.sleep(pause);
    // Overwrites the number left by the previous page; body is this function's own copy, so the
    // caller's object stays as it was.
    body[paging.pageKey] = i + 1;
    auto encoded =
        paging.sortedKeys ? text::EncodeCompact(text::SortedKeys(body)) : text::EncodeCompact(body);
    if (!encoded) return FailWrap(encoded.error(), "marshal request body");
    auto data = request(*encoded);
    int retries = 0;
    // Retries resend the same encoded text, so the page number cannot advance before the page has
    // succeeded.
    while (!data && paging.retryReads && retries < kPageRetries) {
      auto wait = RetryWait(data.error(), retries + 1, f.now());
      // A failure that is not transient ends the retries early, even with attempts left.
      if (!wait) break;
      ++retries;
      if (progress)
        progress->Retry(i, gathered, retries, kPageRetries, *wait, data.error().message());
      f.sleep(*wait);
      data = request(*encoded);
    }
    // Only a page that was actually retried gets the count in its error; a first failure without
    // retries passes through unchanged below.
    if (!data && retries > 0) {
      return FailWrap(data.error(), fmt::format("page {} still failing after {} {}", i + 1, retries,
                                                retries == 1 ? "retry" : "retries"));
    }
    if (!data) return std::unexpected(data.error());
    auto page = merge(std::move(*data));
    if (!page) return std::unexpected(page.error());
    gathered += page->items;
    if (progress) progress->Page(i, gathered, page->total);
    if (ended(paging, i + 1, *page, gathered)) {
      if (progress) progress->Done(gathered);
      return gathered;
    }
  }
  // Reached only when maxPages pages were merged and none of them met the end rule.
  if (paging.atLimit == AtPageLimit::Keep) {
    if (progress) progress->Done(gathered);
    return gathered;
  }
  return Failf(
      "stopped at the limit of {} pages with {} items: the service keeps answering full pages",
      paging.maxPages, gathered);
}

}  // namespace qor::kit
