// The one paging engine of the program: every `--all` walks its pages here. A caller describes
// how its service pages (Paging: the page-number key, the page size, the pause, when the pages
// end, the page limit and what happens at it, the progress texts) and hands over two steps: the
// request of one page, and how a page's answer merges into what the pages gather. The engine
// numbers the pages, waits between them, reports progress and stops by the caller's rule.
#pragma once

#include <boost/json.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace qor::kit {

// Items gathered over many pages, each held as its compact JSON text (doubles kept as doubles)
// rather than as a document: a parsed item costs several times its text.
class CompactItems {
 public:
  // Appends item. Fails as the JSON writer does (a value nested too deeply).
  Result<void> Add(const boost::json::value& item);
  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // The text of item i.
  std::string_view Text(std::size_t i) const;
  // Item i read back as a document. Never fails.
  boost::json::value operator[](std::size_t i) const;
  // Appends "[" + the items' texts joined by "," + "]" to out.
  void AppendArrayText(std::string& out) const;
  // Drops every item.
  void clear();

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

// The most pages one fetch asks for by default: far above any real result (500,000 items at 50
// a page), low enough that a service answering full pages without end cannot keep it going.
inline constexpr int kMaxPages = 10000;

// How many times a page request of a read is sent again after a transient failure.
inline constexpr int kPageRetries = 3;

// The wait before retry number `retry` (from 1) of a page whose request failed with err, or
// nothing when the failure is not transient. Transient: the connection refused or reset or a
// time limit passed (TransientFailure), or HTTP 429, 502, 503 or 504 anywhere in err's chain.
// The wait is what the status answer's Retry-After says (seconds, or an HTTP date counted from
// now) when that is less than 30 seconds, else 1 s, 2 s, 4 s for retries 1, 2, 3 (doubling on).
// Never fails.
std::optional<std::chrono::milliseconds> RetryWait(const Error& err, int retry,
                                                   std::chrono::system_clock::time_point now);

// When the pages end (besides the page limit).
enum class PagesEnd {
  // A page with fewer items than the page size, or the items gathered reaching the positive
  // total the service reported.
  ShortPageOrTotal,
  // A page without items, or the page number reaching the number of pages the service
  // reported (a service reporting none has one page).
  TotalPages,
};

// What happens when the page limit is reached and the pages have not ended.
enum class AtPageLimit {
  // Fails with "stopped at the limit of %d pages with %d items: the service keeps answering
  // full pages"; what was gathered is dropped.
  Fail,
  // Stops there and keeps what was gathered.
  Keep,
};

// How a service pages.
struct Paging {
  std::string_view pageKey = "pageNum";  // the body's page-number key, pages numbered from 1
  int pageSize = 50;                     // set as "pageSize" on every page; 0 leaves the body's own
  int pauseMillis = 500;                 // the wait between pages (not before the first)
  PagesEnd end = PagesEnd::ShortPageOrTotal;
  int maxPages = kMaxPages;
  AtPageLimit atLimit = AtPageLimit::Fail;
  // Each page's body with its keys in ascending order; otherwise in the order of the search
  // body, "pageSize" and the page key added at the end when it lacks them.
  bool sortedKeys = false;
  // The page requests are reads (a method of safety "read"): a request that fails with a
  // transient error is sent again (RetryWait), up to kPageRetries times. A write is never sent
  // twice, so this stays off for anything else.
  bool retryReads = false;
  // The progress of the fetch on standard error (cmdutil::ProgressReport in the run's mode):
  // its operation id and label; none when opID is empty.
  std::string_view opID;
  std::string_view label;
};

// What one page's answer held, as its merge read it.
struct PageCount {
  std::size_t items = 0;        // on this page
  std::int64_t total = 0;       // the total the service reported (0 when unknown)
  std::int64_t totalPages = 0;  // the number of pages the service reported (0 when unknown)
};

// Sends the request of one page (its body as JSON text) and returns the answer's data.
using PageRequest = std::function<Result<std::string>(const std::string& pageBody)>;
// Merges a page's answer into what the pages gather and says what it held.
using PageMerge = std::function<Result<PageCount>(std::string&& data)>;

// Fetches pages 1, 2, ... of the search body (a JSON object): each page's body is the search
// body with the page number under paging.pageKey and "pageSize" set (paging.pageSize), sent by
// request and merged by merge, with paging.pauseMillis between pages (Factory::sleep), until
// paging.end says the pages have ended or paging.maxPages were fetched. With
// paging.retryReads a request failing transiently is sent again after RetryWait (the factory's
// sleep). Reports each page, each retry and the end as progress when paging.opID is set.
// Returns the items gathered. Fails with "marshal request body: %w", request's or merge's error
// unchanged, "page N still failing after 3 retries: %w" (or after fewer, when a retry fails
// for good), or the page limit's (see AtPageLimit); no final progress is written then.
Result<std::size_t> FetchPages(cmdutil::Factory& f, boost::json::object body, const Paging& paging,
                               const PageRequest& request, const PageMerge& merge);

}  // namespace qor::kit
