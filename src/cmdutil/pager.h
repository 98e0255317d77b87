// Fetching every page of a search, with progress lines on standard error.
#pragma once

#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace qor::cmdutil {

// One page: its items and the total the service reported (0 when unknown).
struct Page {
  std::vector<boost::json::value> items;
  std::int64_t total = 0;
};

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

using FetchPageFunc = std::function<Result<Page>(const std::string& body)>;
// Called after each page with the page index (from 0) and the number of items collected.
using ProgressFunc = std::function<void(int pageIndex, std::size_t collected)>;

// The most pages one fetch asks for: far above any real result (500,000 items at 50 a page),
// low enough that a service answering full pages without end cannot keep the pager going.
inline constexpr int kMaxPages = 10000;

// Fetches pages 1, 2, ... (the page number under pageKey, "pageSize" set to pageSize, other keys
// of the body kept), waiting `delay` between pages, until the collected items reach a positive
// total or a page returns fewer items than pageSize. Fails with "parse request body: ..." for a
// body that is not a JSON object, with the fetch error unchanged, or, when maxPages full pages
// did not end the fetch, with "stopped at the limit of %d pages with %d items: the service keeps
// answering full pages"; the items are dropped then. The items are held as compact text.
Result<CompactItems> FetchAllPagesWithField(
    const std::string& body, const std::string& pageKey, int pageSize,
    std::chrono::milliseconds delay, const FetchPageFunc& fetch, const ProgressFunc& progress,
    const std::function<void(std::chrono::milliseconds)>& sleep = {}, int maxPages = kMaxPages);

// Writes "@progress:" and the one-line JSON record {current, done, label, message, op_id, total}.
void WriteProgressLine(std::ostream& err, const std::string& opID, const std::string& label,
                       const std::string& message, std::int64_t current, std::int64_t total,
                       bool done);

// The messages of the progress lines: after page pageIndex (from 0) with collected items so far
// ("已获取第 N 页，共 M 条记录"), and once every page is in ("获取完成，共 N 条记录").
std::string PageProgressMessage(int pageIndex, std::size_t collected);
std::string DoneProgressMessage(std::size_t count);

// The progress callback that reports each page on err.
ProgressFunc StderrProgressFunc(std::ostream& err, const std::string& opID,
                                const std::string& label);

// The final line after the pager returned: "获取完成，共 N 条记录", done.
void WriteProgressDone(std::ostream& err, const std::string& opID, const std::string& label,
                       std::size_t count);

}  // namespace qor::cmdutil
