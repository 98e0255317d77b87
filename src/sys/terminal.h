// The size of the terminal the output goes to, and the pager that long output is shown through.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/iostreams.h"

namespace qor::sys {

struct TerminalSize {
  std::size_t columns = 0;  // 0: unknown
  std::size_t rows = 0;     // 0: unknown
};

// The size of the terminal behind fd; nothing when fd is no terminal or it does not tell.
std::optional<TerminalSize> QueryTerminalSize(int fd);

// The size output to the terminal behind fd is fitted to: COLUMNS and LINES when they hold
// positive numbers, else what the terminal tells (QueryTerminalSize); 0 for what neither says.
TerminalSize TerminalSizeOf(int fd, const Environment& env);

// Whether output is paged when neither QOR_CLI_PAGER nor PAGER names a pager.
bool PagerByDefault();

// A pager started on a command line, reading what is written to it.
class PagerProcess {
 public:
  virtual ~PagerProcess() = default;
  // Writes text to the pager; false when it no longer reads (it was quit).
  virtual bool Write(std::string_view text) = 0;
  // Ends its input and waits for it to exit.
  virtual void Finish() = 0;
};

// Starts the pager that command names (its words split at blanks, with quotes and backslashes
// as a shell reads them, and looked up on the process's PATH), with the environment env and,
// where env does not set them, LESS=FRX and LV=-c (a pager named without options then still quits
// at once on output that fits, shows colours and leaves the screen as it was); nothing when it
// cannot start.
std::unique_ptr<PagerProcess> StartPager(const std::string& command, const Environment& env);

// The words of a command line, split at blanks with '...', "..." and \ quoting as a shell does
// (no other shell syntax). Never fails: an open quote runs to the end.
std::vector<std::string> SplitCommandLine(std::string_view command);

}  // namespace qor::sys
