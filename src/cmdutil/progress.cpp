/*
 * Picks how progress is shown and reports it as protocol lines, as one redrawn terminal line, or
 * not at all. In live mode Page leaves the line open and Done closes it with a newline; open_
 * records which state holds, so Abandon, also run by the destructor, adds a newline only after an
 * unfinished line.
 */
#include "cmdutil/progress.h"

#include <fmt/format.h>

#include "cmdutil/pager.h"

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

std::string ElapsedText(std::chrono::steady_clock::duration d) {
  // Tenths are cut off, not rounded: 59,960 ms gives 599 tenths and "59.9s", so "60.0s" never
  // appears. 65,000 ms gives 650 tenths, hence 65 seconds and "1m05s".
  auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(d).count() / 100;
  if (tenths < 600) return fmt::format("{}.{}s", tenths / 10, tenths % 10);
  auto seconds = tenths / 10;
  return fmt::format("{}m{:02}s", seconds / 60, seconds % 60);
}

// start_ is set by calling clock_, so clock_ must stay declared before it in the class: members
// are initialised in declaration order.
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

void ProgressReport::Page(int pageIndex, std::size_t collected) {
  if (mode_ == ProgressMode::Lines) {
    WriteProgressLine(err_, opID_, label_, PageProgressMessage(pageIndex, collected),
                      static_cast<std::int64_t>(collected), 0, false);
  } else if (mode_ == ProgressMode::Live) {
    draw(PageProgressMessage(pageIndex, collected), false);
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
  err_ << "\r\x1b[K" << label_ << "  " << message << "  " << ElapsedText(clock_() - start_);
  if (last) err_ << "\n";
  err_.flush();
  open_ = !last;
}

}  // namespace qor::cmdutil
