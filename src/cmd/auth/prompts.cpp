#include <fmt/format.h>

#include <cstdlib>
#include <limits>
#include <optional>

#include "auth/line_input.h"
#include "cmd/auth/auth.h"
#include "config/environment.h"
#include "text/controls.h"
#include "text/quote.h"
#include "text/utf8.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>

#include <csignal>
#endif

namespace qor::cmd::auth {
namespace {

// The decimal integer at the start of s (an optional sign, then digits); nothing without
// digits or when it does not fit.
std::optional<long long> leadingInteger(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::size_t start = i;
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (v > (std::numeric_limits<long long>::max() - (s[i] - '0')) / 10) return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  if (i == start) return std::nullopt;
  return negative ? -v : v;
}

#ifndef _WIN32
// What the signal handler needs to give the terminal its echo back: the terminal and its
// settings before echo went off. Set only while an EchoOff is active.
volatile std::sig_atomic_t gQuietFd = -1;
termios gQuietSaved{};

// Ctrl-C or a termination while echo is off: the terminal gets its settings back (tcsetattr and
// write are safe in a signal handler), the cursor a new line, and the run ends with status 130.
extern "C" void restoreEchoAndExit(int) {
  int fd = gQuietFd;
  if (fd >= 0) ::tcsetattr(fd, TCSANOW, &gQuietSaved);
  const char newline = '\n';
  if (::write(STDERR_FILENO, &newline, 1) < 0) {
  }
  ::_exit(130);
}
#endif

// Turns terminal echo off on fd for its lifetime; does nothing when fd is no terminal. While echo
// is off, SIGINT and SIGTERM restore the terminal and end the process with status 130 (a signal
// the process ignores stays ignored).
class EchoOff {
 public:
  explicit EchoOff(int fd) {
#ifdef _WIN32
    (void)fd;
    handle_ = GetStdHandle(STD_INPUT_HANDLE);
    if (handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode_)) {
      active_ = SetConsoleMode(handle_, mode_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
    }
#else
    fd_ = fd;
    if (fd_ >= 0 && ::isatty(fd_) == 1 && ::tcgetattr(fd_, &saved_) == 0) {
      termios quiet = saved_;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      quiet.c_lflag |= ICANON;
      // The handlers go in before echo goes off, so no signal finds the terminal quiet and
      // nobody to restore it.
      gQuietSaved = saved_;
      gQuietFd = fd_;
      catchSignal(SIGINT, oldInt_);
      catchSignal(SIGTERM, oldTerm_);
      active_ = ::tcsetattr(fd_, TCSANOW, &quiet) == 0;
      if (!active_) releaseSignals();
    }
#endif
  }
  ~EchoOff() {
    if (!active_) return;
#ifdef _WIN32
    SetConsoleMode(handle_, mode_);
#else
    ::tcsetattr(fd_, TCSANOW, &saved_);
    releaseSignals();
#endif
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  // Whether echo was switched off (the input is a console).
  bool active() const {
    return active_;
  }

 private:
  bool active_ = false;
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  DWORD mode_ = 0;
#else
  // Installs restoreEchoAndExit for sig unless the process ignores it; old gets the action
  // before.
  static void catchSignal(int sig, struct sigaction& old) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
      old = current;
      return;
    }
    struct sigaction act {};
    act.sa_handler = restoreEchoAndExit;
    ::sigemptyset(&act.sa_mask);
    ::sigaddset(&act.sa_mask, SIGINT);
    ::sigaddset(&act.sa_mask, SIGTERM);
    ::sigaction(sig, &act, &old);
  }
  void releaseSignals() {
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
    gQuietFd = -1;
  }

  int fd_ = -1;
  termios saved_{};
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
#endif
};

}  // namespace

Result<std::string> promptEnvironment(cmdutil::Factory& f, const qor::config::Profile& profile) {
  std::string resolved = profile.ResolvedEnvironment();
  if (!f.io.inIsTerminal) return resolved;
  std::ostream& err = *f.io.err;
  err << "选择登录环境:\n";
  auto options = qor::config::EnvironmentOptions();
  for (std::size_t i = 0; i < options.size(); ++i) {
    err << fmt::format("  {}. {} ({})", i + 1, options[i].Label, options[i].Key)
        << (options[i].Key == resolved ? " [默认]" : "") << "\n";
  }
  while (true) {
    if (resolved.empty()) {
      err << "请输入序号或环境名称: ";
    } else {
      err << "请输入序号或环境名称 [" << resolved << "]: ";
    }
    err.flush();
    auto line = qor::auth::ReadLine(f.io.in);
    if (!line) return std::unexpected(line.error());
    std::string_view answer = text::TrimSpace(line->text);
    // Enter alone accepts the environment the profile already resolves to.
    if (answer.empty()) return resolved;
    auto normalized = qor::config::NormalizeEnvironment(answer);
    if (normalized && !normalized->empty()) return *normalized;
    err << "无效的环境 " << text::Quote(answer)
        << "，请输入 1-4 或 dingtalk/lark/standalone/wecom\n";
  }
}

Result<std::string> promptTenant(cmdutil::Factory& f,
                                 const std::vector<client::TenantChoice>& list) {
  if (list.empty()) return Fail("no tenants available to switch");
  std::ostream& err = *f.io.err;
  err << "可切换的租户:\n";
  for (std::size_t i = 0; i < list.size(); ++i) {
    err << "  " << i + 1 << ". " << text::EscapeControls(list[i].TenantName)
        << (list[i].CurrentLoginTenant ? " [当前]" : "") << "\n";
  }
  while (true) {
    err << "请输入序号: ";
    err.flush();
    auto line = qor::auth::ReadLine(f.io.in);
    if (!line) return std::unexpected(line.error());
    std::string_view answer = text::TrimSpace(line->text);
    auto n = leadingInteger(answer);
    if (n && *n >= 1 && static_cast<unsigned long long>(*n) <= list.size()) {
      return list[static_cast<std::size_t>(*n - 1)].TenantName;
    }
    if (!answer.empty() || !line->eof) {
      err << "无效输入，请输入 1-" << list.size() << " 之间的序号\n";
    }
    if (line->eof) return Fail("no tenant chosen: end of input");
  }
}

Result<std::string> promptPassword(cmdutil::Factory& f) {
  *f.io.err << "请输入账号密码: ";
  f.io.err->flush();
  if (f.io.inIsTerminal) {
    EchoOff quiet(f.io.inFd);
    if (quiet.active()) {
      // The user's Enter is not echoed either, so a newline is written after the read to leave the
      // prompt line.
      auto line = qor::auth::ReadLine(f.io.in);
      *f.io.err << "\n";
      if (!line) return FailWrap(line.error(), "failed to read password");
      return std::string(text::TrimSpace(line->text));
    }
  }
  auto line = qor::auth::ReadLine(f.io.in);
  if (!line) return FailWrap(line.error(), "failed to read password");
  return std::string(text::TrimSpace(line->text));
}

}  // namespace qor::cmd::auth
