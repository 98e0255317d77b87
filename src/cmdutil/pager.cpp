/*
 * Collects the items of a paged search and writes progress records. FetchAllPagesWithField
 * rewrites the page number in one request object, hands its text to the fetch callback and adds
 * the returned items to a CompactItems, which keeps all the texts in one string with their end
 * offsets. The progress callback runs after a page's items are stored, so its count includes them.
 */
#include "cmdutil/pager.h"

#include <fmt/format.h>

#include <thread>

#include "text/json.h"

namespace qor::cmdutil {

Result<void> CompactItems::Add(const boost::json::value& item) {
  auto r = text::AppendJSON(text_, item, {.indent = 0, .keepDoubles = true});
  if (!r) return r;
  // Recorded only after the text was written in full, since size() counts these offsets.
  ends_.push_back(text_.size());
  return {};
}

std::string_view CompactItems::Text(std::size_t i) const {
  // An item starts where the one before it ends: with "1" and {"a":2} stored, the ends are 1 and
  // 8, so item 1 starts at 1 and is 7 bytes long. The index must be below size().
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
  // Swapping with an empty string releases the memory, which clear() on the string need not do.
  std::string().swap(text_);
  std::vector<std::size_t>().swap(ends_);
}

Result<CompactItems> FetchAllPagesWithField(
    const std::string& body, const std::string& pageKey, int pageSize,
    std::chrono::milliseconds delay, const FetchPageFunc& fetch, const ProgressFunc& progress,
    const std::function<void(std::chrono::milliseconds)>& sleep, int maxPages) {
  auto parsed = text::ParseJSON(body);
  if (!parsed) return FailWrap(parsed.error(), "parse request body");
  if (!parsed->is_object()) {
    return FailWrap(Error("request body is not a JSON object"), "parse request body");
  }
  boost::json::object req = std::move(parsed->get_object());
  req["pageSize"] = pageSize;
  CompactItems all;
  for (int i = 0; i < maxPages; ++i) {
    if (i > 0) {
      if (sleep) {
        sleep(delay);
      } else {
        std::this_thread::sleep_for(delay);
      }
    }
    req[pageKey] = i + 1;
    auto enc = text::EncodeCompact(req);
    if (!enc) return FailWrap(enc.error(), "marshal request body");
    auto page = fetch(*enc);
    if (!page) return std::unexpected(page.error());
    std::size_t got = page->items.size();
    for (const auto& item : page->items) {
      if (auto added = all.Add(item); !added) return FailWrap(added.error(), "keep page items");
    }
    if (progress) progress(i, all.size());
    // With 50 a page and a total of 100, the second page ends the fetch without another request.
    // With a total of 0 (unknown), 100 items lead to a third request, and its short or empty page
    // ends it.
    bool reachedTotal = page->total > 0 && static_cast<std::int64_t>(all.size()) >= page->total;
    if (reachedTotal || got < static_cast<std::size_t>(pageSize)) return all;
  }
  return Failf(
      "stopped at the limit of {} pages with {} items: the service keeps answering full "
      "pages",
      maxPages, all.size());
}

void WriteProgressLine(std::ostream& err, const std::string& opID, const std::string& label,
                       const std::string& message, std::int64_t current, std::int64_t total,
                       bool done) {
  boost::json::object o;
  o["current"] = current;
  o["done"] = done;
  o["label"] = label;
  o["message"] = message;
  o["op_id"] = opID;
  o["total"] = total;
  auto enc = text::EncodeCompact(o);
  err << "@progress:" << (enc ? *enc : std::string()) << "\n";
  err.flush();
}

std::string PageProgressMessage(int pageIndex, std::size_t collected) {
  return fmt::format("已获取第 {} 页，共 {} 条记录", pageIndex + 1, collected);
}

std::string DoneProgressMessage(std::size_t count) {
  return fmt::format("获取完成，共 {} 条记录", count);
}

ProgressFunc StderrProgressFunc(std::ostream& err, const std::string& opID,
                                const std::string& label) {
  // The stream is captured by reference and must outlive the callback; the two strings are copied.
  return [&err, opID, label](int pageIndex, std::size_t collected) {
    WriteProgressLine(err, opID, label, PageProgressMessage(pageIndex, collected),
                      static_cast<std::int64_t>(collected), 0, false);
  };
}

void WriteProgressDone(std::ostream& err, const std::string& opID, const std::string& label,
                       std::size_t count) {
  WriteProgressLine(err, opID, label, DoneProgressMessage(count), static_cast<std::int64_t>(count),
                    0, true);
}

}  // namespace qor::cmdutil
