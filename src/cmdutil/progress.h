// How a long fetch (--all) reports its progress on standard error: the "@progress:" protocol
// lines for programs, or, for a person at a terminal, one line redrawn in place.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "sys/iostreams.h"

namespace qor::cmdutil {

enum class ProgressMode {
  Lines,  // the "@progress:" protocol lines (WriteProgressLine)
  Live,   // one line redrawn in place, the final one kept
  Off,    // nothing
};

// The variable that chooses the mode: "lines" or "off" (anything else leaves the choice to the
// terminal test).
inline constexpr std::string_view kProgressVar = "QOR_CLI_PROGRESS";

// The mode for a run: QOR_CLI_PROGRESS=off gives Off and =lines gives Lines; otherwise Live when
// standard error is a terminal that may be redrawn (TERM not "dumb"; NO_COLOR does not matter,
// the line has no colour), Lines when it is not. Never fails.
ProgressMode ChooseProgressMode(bool errIsTerminal, const sys::Environment& env);

// The progress of one fetch, reported in one mode.
class ProgressReport {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // The time counts from now on (clock, the steady clock by default).
  ProgressReport(std::ostream& err, ProgressMode mode, std::string opID, std::string label,
                 Clock clock = {});
  // Ends a live line a failure left open (Abandon).
  ~ProgressReport();
  ProgressReport(const ProgressReport&) = delete;
  ProgressReport& operator=(const ProgressReport&) = delete;

  // The live line is cut to columns (the terminal's width; 0: not cut) so it never wraps: the
  // label is shortened first ("…" at its end), then the end of the line is cut.
  void FitTo(std::size_t columns) { columns_ = columns; }

  // After each page: its index (from 0), the items collected so far and the total the service
  // reported (0 when it did not). Lines writes the line of StderrProgressFunc (no total);
  // Live redraws its line ("<label>  已获取第 N 页，共 M 条记录  1.2s", or with a total
  // "<label>  已获取第 N 页，共 M / T 条记录  1.2s").
  void Page(int pageIndex, std::size_t collected, std::int64_t total = 0);
  // Before a page (index from 0) is asked for again: its retry number of retries, the wait
  // and why the request failed. Lines writes a line with RetryProgressMessage ("current" the
  // items collected so far, "done" false); Live redraws its line with it.
  void Retry(int pageIndex, std::size_t collected, int retry, int retries,
             std::chrono::milliseconds wait, const std::string& why);
  // Once every page is in: Lines writes the line of WriteProgressDone; Live draws its last line
  // ("<label>  获取完成，共 N 条记录  3.4s") and ends it, so it stays.
  void Done(std::size_t count);
  // Ends an open live line, so that what follows (an error) starts on a line of its own. Does
  // nothing in the other modes or when no line is open.
  void Abandon();

 private:
  void draw(const std::string& message, bool last);

  std::ostream& err_;
  ProgressMode mode_;
  std::string opID_;
  std::string label_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  bool open_ = false;
  std::size_t columns_ = 0;
};

// The live line's text, cut to fit columns (0: as it is) as ProgressReport::FitTo says: one
// column is kept free, so the cursor never reaches the terminal's last column. Never fails.
std::string FitLiveLine(const std::string& label, const std::string& rest, std::size_t columns);

// Writes "@progress:" and the one-line JSON record {current, done, label, message, op_id, total}.
void WriteProgressLine(std::ostream& err, const std::string& opID, const std::string& label,
                       const std::string& message, std::int64_t current, std::int64_t total,
                       bool done);

// The messages of the progress lines: after page pageIndex (from 0) with collected items so far
// ("已获取第 N 页，共 M 条记录"), and once every page is in ("获取完成，共 N 条记录").
std::string PageProgressMessage(int pageIndex, std::size_t collected);
std::string DoneProgressMessage(std::size_t count);
// The message before a page is asked for again: "第 N 页请求失败（<why>），<wait> 秒后第 R/M
// 次重试".
std::string RetryProgressMessage(int pageIndex, int retry, int retries,
                                 std::chrono::milliseconds wait, const std::string& why);

// Called after each page with the page index (from 0) and the number of items collected.
using ProgressFunc = std::function<void(int pageIndex, std::size_t collected)>;

// The progress callback that reports each page on err.
ProgressFunc StderrProgressFunc(std::ostream& err, const std::string& opID,
                                const std::string& label);

// The final line after the pages are in: "获取完成，共 N 条记录", done.
void WriteProgressDone(std::ostream& err, const std::string& opID, const std::string& label,
                       std::size_t count);

// The elapsed time as the live line shows it: "0.4s", "59.9s", "1m05s", "61m00s". Never fails.
std::string ElapsedText(std::chrono::steady_clock::duration d);

}  // namespace qor::cmdutil
