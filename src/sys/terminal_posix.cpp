/*
 * Runs the pager as a child process fed through a pipe, and reads the terminal's size with an
 * ioctl. StartPager spawns the program with the pipe's read end as its standard input and hands
 * the pid and the write end to a PosixPager, which owns both until Finish. The file-level
 * variables mirror that pager for the signal handler and have room for one, so a pager must be
 * finished before the next starts.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "sys/terminal.h"

namespace qor::sys {
namespace {

// The pager that is running, for the signal handler: a run stopped by a signal (Ctrl-C reaches
// the pager too, which stays) ends the pager's input and waits for it to quit before it dies,
// so that the shell does not take the terminal back from under the pager.
volatile pid_t runningPid = -1;
volatile int runningFd = -1;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The actions in force before the pager, in the order of kSignals; Finish puts them back by the
// same index.
struct sigaction previous[std::size(kSignals)];

void waitForPagerThenDie(int sig) {
  // Closed before the wait: the pager sees the end of its input only once the write end is gone.
  if (runningFd >= 0) ::close(runningFd);
  if (runningPid > 0) {
    while (::waitpid(runningPid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

class PosixPager : public PagerProcess {
 public:
  PosixPager(pid_t pid, int fd) : pid_(pid), fd_(fd) {
    runningPid = pid;
    runningFd = fd;
    struct sigaction sa {};
    sa.sa_handler = waitForPagerThenDie;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      ::sigaction(kSignals[i], &sa, &previous[i]);
  }
  ~PosixPager() override { Finish(); }

  // Relies on SIGPIPE being ignored (PrepareProcess): a write to a pager that has quit then fails
  // with EPIPE instead of ending the process. A short write goes on with the rest.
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
    // The handlers go first, so that none can close a descriptor or wait for a pid already given
    // up. With pid_ and fd_ at -1 afterwards, a second call, as from the destructor, does nothing.
    if (runningPid == pid_ && pid_ > 0) {
      for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
      runningPid = -1;
      runningFd = -1;
    }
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
  // Close-on-exec keeps the write end out of the pager, which would otherwise hold its own input
  // open and never reach its end; the dup2 copy on descriptor 0 does not carry the flag.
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
  // Pointers are taken only after vars is complete, since growing the vector could move its
  // strings.
  std::vector<char*> envp;
  for (auto& v : vars)
    envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  // posix_spawnp returns the error number itself and does not report through errno.
  if (failed != 0) {
    ::close(fds[1]);
    return nullptr;
  }
  return std::make_unique<PosixPager>(pid, fds[1]);
}

}  // namespace qor::sys
