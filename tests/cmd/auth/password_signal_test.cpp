// Ctrl-C at the hidden password prompt of the built program, under a real pseudo-terminal: the
// terminal gets its echo back and the run ends with status 130.
#include <gtest/gtest.h>

#ifdef _WIN32

// Ctrl-C at a Windows console is a console control event, and ConPTY is not in Wine: a check
// on real Windows.
TEST(SwitchTenantPassword, SignalAtTheHiddenPromptRestoresEcho) {
  GTEST_SKIP() << "needs a pseudo-terminal and SIGINT";
}

#else

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "support/TestServer.h"
#include "support/paths.h"
#include "support/signed_in.h"

namespace qor::cmd::auth {
namespace {

using qor::testing::SignedInHome;
using namespace std::chrono_literals;

bool echoOn(int fd) {
  termios t{};
  return ::tcgetattr(fd, &t) == 0 && (t.c_lflag & ECHO) != 0;
}

// Reads from fd into seen until it holds want or the time is up.
bool readUntil(int fd, std::string& seen, const std::string& want,
               std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (seen.find(want) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left <= 0ms) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[512];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

// The exit status of pid, waiting at most limit (then it is killed: -1).
int waitExit(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SwitchTenantPassword, SignalAtTheHiddenPromptRestoresEcho) {
  test::TestServer server;
  server.Reply("GET", "/api/user/outside/multi/is", 200,
               R"({"status":0,"data":{"tenantList":[{"tenantName":"A","tempCode":"c1",)"
               R"("currentLoginTenant":true},{"tenantName":"B","tempCode":"c2"}],)"
               R"("tempToken":"tt","isMulti":true}})");
  SignedInHome home(server.BaseURL());
  const std::string program = qor::testing::BinaryDir() + "/qor-cli";

  struct Case {
    std::string name;
    bool byKey;  // Ctrl-C typed at the terminal, or a signal sent to the process
    int sig;
  };
  std::vector<Case> cases = {
      {"Ctrl-C typed", true, SIGINT},
      {"SIGINT", false, SIGINT},
      {"SIGTERM", false, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ASSERT_TRUE(echoOn(slave));
    std::vector<std::string> envText;
    const sys::Environment env = home.Env();
    for (const auto& [k, v] : env.vars())
      envText.push_back(k + "=" + v);
    envText.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> envp;
    for (auto& e : envText)
      envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The program in a session of its own, the terminal its controlling one.
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(slave, 2);
      ::close(master);
      if (slave > 2) ::close(slave);
      ::execle(program.c_str(), "qor-cli", "auth", "switch-tenant", "--tenant-index", "2",
               static_cast<char*>(nullptr), envp.data());
      ::_exit(127);
    }
    std::string seen;
    ASSERT_TRUE(readUntil(master, seen, "请输入账号密码: ", 10s)) << seen;
    // Echo goes off right after the prompt is written.
    auto quietBy = std::chrono::steady_clock::now() + 5s;
    while (echoOn(slave) && std::chrono::steady_clock::now() < quietBy)
      std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(echoOn(slave));
    if (c.byKey) {
      ASSERT_EQ(::write(master, "\x03", 1), 1);
    } else {
      ::kill(pid, c.sig);
    }
    EXPECT_EQ(waitExit(pid, 10s), 130);
    EXPECT_TRUE(echoOn(slave));
    // Nothing was sent with a password.
    EXPECT_TRUE(server.Requests("POST", "/api/user/outside/multi/switch_new").empty());
    ::close(master);
    ::close(slave);
  }
}

}  // namespace
}  // namespace qor::cmd::auth

#endif
