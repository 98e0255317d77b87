#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "sys/terminal.h"

namespace qor::sys {
namespace {

class PosixPager : public PagerProcess {
 public:
  PosixPager(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
  ~PosixPager() override { Finish(); }

  bool Write(std::string_view text) override {
    while (!text.empty()) {
      if (fd_ < 0) return false;
      ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  void Finish() override {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    if (pid_ > 0) {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      pid_ = -1;
    }
  }

 private:
  pid_t pid_;
  int fd_;
};

}  // namespace

std::optional<TerminalSize> QueryTerminalSize(int fd) {
  if (fd < 0) return std::nullopt;
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return std::nullopt;
  if (ws.ws_col == 0 && ws.ws_row == 0) return std::nullopt;
  return TerminalSize{ws.ws_col, ws.ws_row};
}

bool PagerByDefault() {
  return true;
}

std::unique_ptr<PagerProcess> StartPager(const std::string& command, const Environment& env) {
  std::vector<std::string> words = SplitCommandLine(command);
  if (words.empty()) return nullptr;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  std::vector<char*> argv;
  for (auto& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars;
  for (const auto& [name, value] : env.vars())
    vars.push_back(name + "=" + value);
  if (!env.Lookup("LESS")) vars.emplace_back("LESS=FRX");
  if (!env.Lookup("LV")) vars.emplace_back("LV=-c");
  std::vector<char*> envp;
  for (auto& v : vars)
    envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (failed != 0) {
    ::close(fds[1]);
    return nullptr;
  }
  return std::make_unique<PosixPager>(pid, fds[1]);
}

}  // namespace qor::sys
