// Standard output on a terminal: tables fitted to its width, and output longer than the screen
// shown through a pager. Output that goes anywhere else is left exactly as it is.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace qor::output {
class FitTables;
}  // namespace qor::output

namespace qor::cmdutil {

// The variable that names the pager (before PAGER); empty or "cat" turns paging off.
inline constexpr std::string_view kPagerVar = "QOR_CLI_PAGER";
// The pager when no variable names one.
inline constexpr std::string_view kDefaultPager = "less -FRX";

// The pager command of a run: QOR_CLI_PAGER when set, else PAGER when set (not on Windows, whose
// console pages only when QOR_CLI_PAGER asks), else "less -FRX" where that is the default;
// nothing when the command is blank or "cat". Never fails.
std::optional<std::string> PagerCommand(const Environment& env);

// The note on standard error after a table that left columns out to fit the terminal.
std::string DroppedColumnsNote(std::size_t dropped, std::size_t width);

// While it lives, and only when standard output is a terminal: the tables written to it are
// fitted to its width (output::FitTables; the note about columns left out goes to standard
// error once the output is done), and the output is held until it proves longer than the
// screen, when the pager (PagerCommand) is started and shown all of it and the rest as it
// comes. A pager that cannot start means plain output; output that fits the screen is
// written as it is when the run ends. Construct it before the command runs.
class TerminalOutput {
 public:
  explicit TerminalOutput(Factory& f);
  ~TerminalOutput();
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;

  // Ends the run's output: writes what was held, or ends the pager's input and waits for it to
  // exit; puts the real standard output back and writes the notes. Returns ran, except that a
  // run whose only failure is that the pager stopped reading (it was quit) succeeds.
  Result<void> Finish(Result<void> ran);

 private:
  class Paged;
  Factory& f_;
  std::ostream* real_ = nullptr;
  std::unique_ptr<Paged> paged_;
  std::unique_ptr<output::FitTables> fit_;
  std::string notes_;
  bool finished_ = false;
};

}  // namespace qor::cmdutil
