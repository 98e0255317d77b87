/*
 * Runs the pager through the C library's _popen and reads the console's size from its screen
 * buffer information. A WindowsPager owns the stream from StartPager until Finish, where _pclose
 * ends the input and waits for the command to exit.
 */
#include <windows.h>

#include <io.h>

#include <cstdio>

#include "sys/terminal.h"

namespace qor::sys {
namespace {

class WindowsPager : public PagerProcess {
 public:
  explicit WindowsPager(FILE* pipe) : pipe_(pipe) {}
  ~WindowsPager() override { Finish(); }

  bool Write(std::string_view text) override {
    if (pipe_ == nullptr) return false;
    if (std::fwrite(text.data(), 1, text.size(), pipe_) != text.size()) return false;
    // Flushed on each call, so the text reaches the pager at once and a closed pipe shows here
    // rather than in a later call.
    return std::fflush(pipe_) == 0;
  }

  void Finish() override {
    if (pipe_ == nullptr) return;
    _pclose(pipe_);
    pipe_ = nullptr;
  }

 private:
  FILE* pipe_;
};

}  // namespace

std::optional<TerminalSize> QueryTerminalSize(int fd) {
  if (fd < 0) return std::nullopt;
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (h == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(h, &info)) return std::nullopt;
  // The visible window, not the whole scroll buffer. Its edges are inclusive: Left 0 and Right 119
  // make 120 columns.
  return TerminalSize{static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1),
                      static_cast<std::size_t>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

// The console has no pager everyone has: output is paged only when QOR_CLI_PAGER names one.
bool PagerByDefault() {
  return false;
}

std::unique_ptr<PagerProcess> StartPager(const std::string& command, const Environment&) {
  // The split only rules out a blank command; _popen gets the line whole and leaves its parsing to
  // the command interpreter.
  if (SplitCommandLine(command).empty()) return nullptr;
  FILE* pipe = _popen(command.c_str(), "wb");
  if (pipe == nullptr) return nullptr;
  return std::make_unique<WindowsPager>(pipe);
}

}  // namespace qor::sys
