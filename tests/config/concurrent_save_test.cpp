// Many processes saving one configuration at once, some killed mid-way: the files on disk
// always hold one complete version.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "config/file_credential_store.h"
#include "config/store.h"
#include "support/child_role.h"
#include "temp_dir.h"

namespace qor::config {
namespace {

using testing::listDir;
using testing::readAll;
using testing::TempDir;

// Every save waits its turn for the lock, which gives up after kFileLockTimeout: keep the
// queue short enough that a slow machine (sanitizers, a busy disk) never reaches that bound.
constexpr int kProcesses = 20;
constexpr int kSavesPerProcess = 5;

// One child's work: save its own version of the configuration again and again; the status of
// the child.
int saveLoop(const std::string& configPath, int index) {
  Store store(
      configPath,
      sys::Environment(std::map<std::string, std::string>{{"QOR_CLI_CREDENTIAL_BACKEND", "file"}}));
  for (int i = 0; i < kSavesPerProcess; ++i) {
    File f;
    Profile* p = f.ActiveProfile("").second;
    p->UserID = "child-" + std::to_string(index);
    p->DisplayName = std::string(2000 + index, 'x');  // large enough to need several writes
    p->Token = "token-" + std::to_string(index);
    if (auto saved = store.Save(f); !saved) {
      std::fprintf(stderr, "child %d: %s\n", index, saved.error().message().c_str());
      return 1;
    }
  }
  return 0;
}

// The child's side: arg is "<index> <configuration path>".
const bool saver = qor::testing::RegisterChildRole("config-saver", [](const std::string& arg) {
  auto space = arg.find(' ');
  return saveLoop(arg.substr(space + 1), std::stoi(arg.substr(0, space)));
});

// Fails the test unless both files parse and the configuration is one child's whole version.
void expectComplete(const std::string& configPath, const std::string& credentialsPath) {
  std::string text = readAll(configPath);
  if (text.empty()) return;  // no save has finished yet
  auto file = decodeFile(text);
  ASSERT_TRUE(file.has_value()) << file.error().message() << "\n" << text;
  const Profile& p = *file->Profiles.at("default");
  ASSERT_TRUE(p.UserID.starts_with("child-")) << p.UserID;
  int index = std::stoi(p.UserID.substr(6));
  EXPECT_EQ(p.DisplayName.size(), static_cast<std::size_t>(2000 + index));
  auto creds = fileCredentialStore(credentialsPath).loadFile();
  ASSERT_TRUE(creds.has_value()) << creds.error().message();
}

TEST(StoreSave, ConcurrentProcessesKilledMidwayLeaveAParsableFile) {
#ifdef _WIN32
  // Under Wine the console host of a child killed midway can outlive it and keep the test's
  // standard streams open, so ctest waits on them until its time limit.
  GTEST_SKIP() << "a killed child's console host under Wine holds the test's streams open";
#endif
  TempDir dir;
  std::string configPath = dir.file("config.json");
  std::string credentialsPath = dir.file("credentials.json");

  std::vector<qor::testing::Child> children;
  for (int i = 0; i < kProcesses; ++i) {
    auto child = qor::testing::Child::Start(
        qor::testing::ChildRoleSpec("config-saver", std::to_string(i) + " " + configPath));
    ASSERT_TRUE(child.has_value());
    children.push_back(std::move(*child));
  }
  // Read the files over and over while the children run, killing every fifth child along the
  // way, until all have ended.
  std::vector<bool> killed(children.size(), false), ended(children.size(), false);
  std::size_t running = children.size(), nextKill = 0;
  auto start = std::chrono::steady_clock::now();
  for (int round = 0; running > 0; ++round) {
    expectComplete(configPath, credentialsPath);
    if (::testing::Test::HasFatalFailure()) break;
    if (nextKill < children.size() &&
        std::chrono::steady_clock::now() - start > std::chrono::milliseconds(10 * (nextKill + 1))) {
      killed[nextKill] = !children[nextKill].Poll();
      if (killed[nextKill]) children[nextKill].Kill();
      nextKill += 5;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (ended[i]) continue;
      auto status = children[i].Poll();
      if (!status) continue;
      ended[i] = true;
      --running;
      if (killed[i]) {
        EXPECT_TRUE(*status == 0 || *status == qor::testing::kKilledStatus) << "child " << i;
      } else {
        EXPECT_EQ(*status, 0) << "child " << i << " failed to save";
      }
    }
  }
  // Children still running after a fatal failure end with their objects.
  expectComplete(configPath, credentialsPath);
  EXPECT_FALSE(readAll(configPath).empty());

  // Only killed children may leave a temporary file behind.
  int temporaries = 0;
  for (const std::string& name : listDir(dir.path())) {
    if (name.find(".tmp-") != std::string::npos) ++temporaries;
  }
  int killedCount = static_cast<int>(std::count(killed.begin(), killed.end(), true));
  EXPECT_LE(temporaries, 2 * killedCount);
}

}  // namespace
}  // namespace qor::config
