#include "cmdutil/progress.h"

#include <fmt/format.h>

#include "text/json.h"
#include "text/utf8.h"
#include "text/width.h"

namespace qor::cmdutil {

ProgressMode ChooseProgressMode(bool errIsTerminal, const sys::Environment& env) {
  std::string chosen = env.Get(std::string(kProgressVar));
  if (chosen == "off") return ProgressMode::Off;
  if (chosen == "lines") return ProgressMode::Lines;
  if (!errIsTerminal) return ProgressMode::Lines;
  // NO_COLOR asks for no colour, which the live line has none of; only a terminal that cannot
  // redraw a line gets the protocol lines.
  if (env.Get("TERM") == "dumb") return ProgressMode::Lines;
  return ProgressMode::Live;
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

std::string RetryProgressMessage(int pageIndex, int retry, int retries,
                                 std::chrono::milliseconds wait, const std::string& why) {
  auto ms = wait.count();
  std::string secs =
      ms % 1000 == 0 ? fmt::format("{}", ms / 1000) : fmt::format("{:.1f}", ms / 1000.0);
  return fmt::format("第 {} 页请求失败（{}），{} 秒后第 {}/{} 次重试", pageIndex + 1, why, secs,
                     retry, retries);
}

ProgressFunc StderrProgressFunc(std::ostream& err, const std::string& opID,
                                const std::string& label) {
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

namespace {

// The longest start of s that takes no more than columns.
std::string_view cutToWidth(std::string_view s, std::size_t columns) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    std::size_t len = text::DecodeRune(s, i, cp);
    if (len == 0) len = 1;
    std::size_t w = text::DisplayWidth(s.substr(i, len));
    if (width + w > columns) return s.substr(0, i);
    width += w;
    i += len;
  }
  return s;
}

}  // namespace

std::string FitLiveLine(const std::string& label, const std::string& rest, std::size_t columns) {
  std::string line = label + "  " + rest;
  if (columns == 0) return line;
  const std::size_t room = columns - 1;
  if (text::DisplayWidth(line) <= room) return line;
  const std::size_t restWidth = text::DisplayWidth(rest) + 2;
  constexpr std::string_view kEllipsis = "…";
  if (restWidth + 3 <= room) {
    // The label, cut to leave room for the rest, ends in an ellipsis; at least one column of
    // it is kept.
    return std::string(cutToWidth(label, room - restWidth - 1)) + std::string(kEllipsis) + "  " +
           rest;
  }
  return std::string(cutToWidth(rest, room));
}

std::string ElapsedText(std::chrono::steady_clock::duration d) {
  auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(d).count() / 100;
  if (tenths < 600) return fmt::format("{}.{}s", tenths / 10, tenths % 10);
  auto seconds = tenths / 10;
  return fmt::format("{}m{:02}s", seconds / 60, seconds % 60);
}

ProgressReport::ProgressReport(std::ostream& err, ProgressMode mode, std::string opID,
                               std::string label, Clock clock)
    : err_(err),
      mode_(mode),
      opID_(std::move(opID)),
      label_(std::move(label)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      start_(clock_()) {}

ProgressReport::~ProgressReport() {
  Abandon();
}

void ProgressReport::Page(int pageIndex, std::size_t collected, std::int64_t total) {
  if (mode_ == ProgressMode::Lines) {
    WriteProgressLine(err_, opID_, label_, PageProgressMessage(pageIndex, collected),
                      static_cast<std::int64_t>(collected), 0, false);
  } else if (mode_ == ProgressMode::Live) {
    draw(total > 0
             ? fmt::format("已获取第 {} 页，共 {} / {} 条记录", pageIndex + 1, collected, total)
             : PageProgressMessage(pageIndex, collected),
         false);
  }
}

void ProgressReport::Retry(int pageIndex, std::size_t collected, int retry, int retries,
                           std::chrono::milliseconds wait, const std::string& why) {
  std::string message = RetryProgressMessage(pageIndex, retry, retries, wait, why);
  if (mode_ == ProgressMode::Lines) {
    WriteProgressLine(err_, opID_, label_, message, static_cast<std::int64_t>(collected), 0, false);
  } else if (mode_ == ProgressMode::Live) {
    draw(message, false);
  }
}

void ProgressReport::Done(std::size_t count) {
  if (mode_ == ProgressMode::Lines) {
    WriteProgressDone(err_, opID_, label_, count);
  } else if (mode_ == ProgressMode::Live) {
    draw(DoneProgressMessage(count), true);
  }
}

void ProgressReport::Abandon() {
  if (!open_) return;
  err_ << "\n";
  err_.flush();
  open_ = false;
}

void ProgressReport::draw(const std::string& message, bool last) {
  // Back to the start of the line and clear it, then the new text.
  err_ << "\r\x1b[K"
       << FitLiveLine(label_, message + "  " + ElapsedText(clock_() - start_), columns_);
  if (last) err_ << "\n";
  err_.flush();
  open_ = !last;
}

}  // namespace qor::cmdutil
