// How a long fetch (--all) reports its progress on standard error: the "@progress:" protocol
// lines for programs, or, for a person at a terminal, one line redrawn in place.
#pragma once

#include <chrono>
#include <cstddef>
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

  // After each page: its index (from 0) and the items collected so far. Lines writes the line of
  // StderrProgressFunc; Live redraws its line ("<label>  已获取第 N 页，共 M 条记录  1.2s").
  void Page(int pageIndex, std::size_t collected);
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
};

// The elapsed time as the live line shows it: "0.4s", "59.9s", "1m05s", "61m00s". Never fails.
std::string ElapsedText(std::chrono::steady_clock::duration d);

}  // namespace qor::cmdutil
