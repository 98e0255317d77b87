// The keyring store against a real Secret Service. scripts/with-keyring (used by scripts/test)
// runs the suite in a private D-Bus session with an unlocked throwaway keyring and sets
// QOR_KEYRING_TEST_SESSION=1; without it these tests skip rather than touch a desktop keyring,
// except under CI (CI=true), where a missing keyring session is a failure. On Windows the store
// is the Credential Manager of the user running the tests (under Wine, the prefix's own).
#include "config/keyring_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "config/store.h"
#include "temp_dir.h"
#include "text/json.h"

namespace qor::config {
namespace {

using testing::readAll;
using testing::TempDir;

// The run's environment when it has the private test session bus, else nothing.
std::optional<sys::Environment> testSession() {
  sys::Environment env = sys::Environment::FromProcess();
#ifdef _WIN32
  return env;
#endif
  if (env.Get("QOR_KEYRING_TEST_SESSION") != "1" || env.Get("DBUS_SESSION_BUS_ADDRESS").empty()) {
    return std::nullopt;
  }
  return env;
}

// Whether the tests run under CI, where every keyring test must run.
bool underCI() {
  return sys::Environment::FromProcess().Get("CI") == "true";
}

#define REQUIRE_TEST_SESSION(env)                                                 \
  auto env = testSession();                                                       \
  if (!env) {                                                                     \
    constexpr const char* kWhy =                                                  \
        "no private session bus with a test keyring: run the tests under "        \
        "scripts/with-keyring (needs dbus-run-session and gnome-keyring-daemon)"; \
    if (underCI()) FAIL() << kWhy;                                                \
    GTEST_SKIP() << kWhy;                                                         \
  }

TEST(keyringStore, SaveLoadDeleteRealEntry) {
  REQUIRE_TEST_SESSION(env);
  keyringStore store(*env);
  std::string ref = "profile-test-" + std::to_string(::getpid());

  auto missing = store.LoadToken(ref);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(), "load token from OS keyring: secret not found in keyring");
  EXPECT_NE(FindCause<TokenNotFound>(missing.error()), nullptr);

  ASSERT_TRUE(store.SaveToken(ref, "first-token").has_value());
  auto saved = store.SaveToken(ref, " second-token ");
  ASSERT_TRUE(saved.has_value()) << saved.error().message();
  auto loaded = store.LoadToken(ref);
  ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
  EXPECT_EQ(*loaded, "second-token");

  // The entry is distinguishable from a missing one on delete; the store treats both as done.
  auto deleted = keyring::Delete(*env, kKeyringService, ref);
  ASSERT_TRUE(deleted.has_value()) << deleted.error().message();
  EXPECT_TRUE(*deleted);
  auto again = keyring::Delete(*env, kKeyringService, ref);
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_FALSE(*again);
  EXPECT_TRUE(store.DeleteToken(ref).has_value());
  EXPECT_FALSE(store.LoadToken(ref).has_value());
}

TEST(keyringStore, ConfigRoundTripThroughTheKeyring) {
  REQUIRE_TEST_SESSION(env);
  TempDir dir;
  std::string configPath = dir.file("config.json");
  Store s(configPath, *env);
  File f;
  auto [name, p] = f.ActiveProfile("");
  p->Token = "keyring-token";
  ASSERT_TRUE(s.Save(f).has_value());
  EXPECT_FALSE(testing::exists(dir.file("credentials.json")));

  // A token over the keyring's limit goes to the credentials file instead.
  std::string longToken(3000, 'z');
  f.EnsureProfile("long")->Token = longToken;
  ASSERT_TRUE(s.Save(f).has_value());

  EXPECT_EQ(p->TokenStore, "keyring");
  EXPECT_TRUE(std::regex_match(p->TokenRef, std::regex("^profile-[0-9a-f]{16}$")));
  EXPECT_EQ(f.Profiles.at("long")->TokenStore, "file");
  std::string text = readAll(configPath);
  EXPECT_EQ(text.find("keyring-token"), std::string::npos);
  auto cfg = text::ParseJSON(text);
  ASSERT_TRUE(cfg.has_value());
  EXPECT_EQ(cfg->at("profiles").at("default").at("token_store").as_string(), "keyring");

  auto loaded = s.Load();
  ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
  EXPECT_EQ(loaded->Profiles.at("default")->Token, "keyring-token");
  EXPECT_EQ(loaded->Profiles.at("long")->Token, longToken);

  // Signing out removes the entry from the keyring.
  std::string ref = p->TokenRef;
  loaded->Profiles.at("default")->ClearAuth();
  ASSERT_TRUE(s.Save(*loaded).has_value());
  auto gone = keyring::Get(*env, kKeyringService, ref);
  ASSERT_TRUE(gone.has_value()) << gone.error().message();
  EXPECT_FALSE(gone->has_value());
  EXPECT_TRUE(keyringStore(*env).DeleteToken(tokenRef(configPath, "long")).has_value());
}

TEST(keyringStore, MissingEntryLeavesOnlyThatProfileWithoutToken) {
  REQUIRE_TEST_SESSION(env);
  TempDir dir;
  std::string configPath = dir.file("config.json");
  std::string gone = tokenRef(configPath, "gone"), kept = tokenRef(configPath, "kept");
  ASSERT_TRUE(keyringStore(*env).SaveToken(kept, "kept-token").has_value());
  testing::writeAll(configPath, R"({"current_profile":"kept","profiles":{)"
                                R"("gone":{"token_ref":")" +
                                    gone + R"(","token_store":"keyring"},)" +
                                    R"("kept":{"token_ref":")" + kept +
                                    R"(","token_store":"keyring"}}})");
  Store s(configPath, *env);
  std::ostringstream warnings;
  s.Warnings = &warnings;
  auto f = s.Load();
  ASSERT_TRUE(f.has_value()) << f.error().message();
  EXPECT_EQ(f->Profiles.at("kept")->Token, "kept-token");
  EXPECT_EQ(f->Profiles.at("gone")->Token, "");
  EXPECT_EQ(warnings.str(),
            "warning: load token for profile \"gone\" from keyring store: load token from OS "
            "keyring: secret not found in keyring; sign in again with qor-cli --profile \"gone\" "
            "auth login\n");
  EXPECT_TRUE(keyringStore(*env).DeleteToken(kept).has_value());
}

#ifndef _WIN32

// A peer that accepts connections on a Unix socket and never answers: a bus (or Secret
// Service) that hangs.
class SilentBus {
 public:
  explicit SilentBus(const std::string& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd_, 8) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~SilentBus() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  std::string address() const { return "unix:path=" + path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// A private session bus (dbus-daemon) with no service files: nothing provides the Secret
// Service and nothing can be started on demand.
class EmptyBus {
 public:
  explicit EmptyBus(const std::string& dir) : socket_(dir + "/empty-bus") {
    std::string config = dir + "/empty-bus.conf";
    testing::writeAll(
        config, R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" +
                    socket_ + R"(</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    // The daemon prints its address on descriptor 3 once it listens: reading it waits for that.
    std::string daemon = "/usr/bin/dbus-daemon", configArg = "--config-file=" + config,
                nofork = "--nofork", print = "--print-address=3";
    char* argv[] = {daemon.data(), configArg.data(), nofork.data(), print.data(), nullptr};
    char* envp[] = {nullptr};
    int ready[2];
    if (!testing::exists(daemon) || ::pipe2(ready, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    if (::posix_spawn(&pid_, daemon.c_str(), &actions, nullptr, argv, envp) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    char c = 0;
    // Up to the end of the first line, or the end of the pipe when the daemon did not start.
    while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n')
      printed_ += c;
    ::close(ready[0]);
  }
  ~EmptyBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool ok() const { return pid_ > 0 && !printed_.empty(); }
  std::string address() const { return "unix:path=" + socket_; }

 private:
  std::string socket_;
  std::string printed_;  // the address the daemon printed once it listened
  pid_t pid_ = 0;
};

// The child's side of UnavailableKeyringFailsFastAndFallsBack. GLib reaches the session bus
// named in the process environment, so each case runs in a fresh process of this executable
// whose DBUS_SESSION_BUS_ADDRESS names the broken bus; it runs before main and exits with 0
// when every check held (failures are described on standard error).
int unavailableKeyringScenario(const std::string& dir, const std::string& wantError) {
  auto fail = [](const std::string& what) {
    std::fprintf(stderr, "keyring child: %s\n", what.c_str());
    return 1;
  };
  sys::Environment env = sys::Environment::FromProcess();
  // A run on the file backend never loads the keyring libraries.
  sys::Environment fileEnv = env;
  fileEnv.Set("QOR_CLI_CREDENTIAL_BACKEND", "file");
  Store fileStore(dir + "/file/config.json", fileEnv);
  File plain;
  plain.ActiveProfile("").second->Token = "tok";
  if (auto r = fileStore.Save(plain); !r) return fail("file save: " + r.error().message());
  if (auto r = fileStore.Load(); !r) return fail("file load: " + r.error().message());
  if (readAll("/proc/self/maps").find("libsecret") != std::string::npos) {
    return fail("libsecret loaded by a run on the file backend");
  }

  Store s(dir + "/config.json", env);
  File f;
  f.ActiveProfile("").second->Token = "tok";
  f.EnsureProfile("second")->Token = "tok2";
  auto saved = s.Save(f);
  if (!saved) return fail("save: " + saved.error().message());
  for (const char* name : {"default", "second"}) {
    if (f.Profiles.at(name)->TokenStore != "file") return fail(std::string(name) + " not in file");
  }
  auto load = keyringStore(env).LoadToken("profile-x");
  if (load || load.error().message().find(wantError) == std::string::npos) {
    return fail("load: " + (load ? std::string("succeeded") : load.error().message()));
  }
  return 0;
}

const bool keyringChild = [] {
  const char* dir = std::getenv("QOR_TEST_KEYRING_CHILD_DIR");
  const char* want = std::getenv("QOR_TEST_KEYRING_CHILD_WANT");
  if (dir == nullptr || want == nullptr) return false;
  // A child whose keyring call hangs ends with the test run that started it (at the latest when
  // the test's time limit ends that run).
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const char* parent = std::getenv("QOR_TEST_KEYRING_CHILD_PARENT");
  if (parent == nullptr || std::to_string(::getppid()) != parent) std::_Exit(1);
  std::_Exit(unavailableKeyringScenario(dir, want));
}();

TEST(keyringStore, UnavailableKeyringFailsFastAndFallsBack) {
  TempDir dir;
  SilentBus silent(dir.file("silent-bus"));
  ASSERT_TRUE(silent.ok());
  EmptyBus empty(dir.path());
  if (!empty.ok()) {
    if (underCI()) FAIL() << "cannot start a private session bus (dbus-daemon)";
    GTEST_SKIP() << "cannot start a private session bus (dbus-daemon)";
  }

  struct Case {
    std::string name;
    std::string address;
    std::string wantError;
  };
  std::vector<Case> cases = {
      {"bus never answers", silent.address(),
       "load token from OS keyring: the Secret Service did not answer within 2000 ms"},
      {"no Secret Service on the bus", empty.address(),
       "load token from OS keyring: open the Secret Service: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    std::vector<std::string> vars = {"QOR_TEST_KEYRING_CHILD_DIR=" + work.path(),
                                     "QOR_TEST_KEYRING_CHILD_WANT=" + c.wantError,
                                     "QOR_TEST_KEYRING_CHILD_PARENT=" + std::to_string(::getpid()),
                                     "DBUS_SESSION_BUS_ADDRESS=" + c.address, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& v : vars)
      envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), nullptr};

    // A keyring call that is not bounded hangs here until the test's time limit; how long the
    // bounded wait takes is measured by bench/keyring_fallback_main.cpp.
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

#else

TEST(keyringStore, UnavailableKeyringFailsFastAndFallsBack) {
  GTEST_SKIP() << "a Secret Service that hangs or is missing is a Linux D-Bus session's failure";
}

#endif

}  // namespace
}  // namespace qor::config
