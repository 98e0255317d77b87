#include "config/file_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/child_role.h"
#include "temp_dir.h"

namespace qor::config {
namespace {

using namespace std::chrono_literals;
using testing::permissions;
using testing::TempDir;

TEST(FileLock, WaitIsBoundedAndEndsWhenTheHolderLetsGo) {
  TempDir dir;
  std::string path = dir.file("config.json.lock");
  auto held = FileLock::Acquire(path);
  ASSERT_TRUE(held.has_value()) << held.error().message();
  if (testing::kPermissionBits) {
    EXPECT_EQ(permissions(path), 0600u);
  }

  // A second holder, even in the same process, gives up after its time limit.
  auto start = std::chrono::steady_clock::now();
  auto refused = FileLock::Acquire(path, 300ms);
  ASSERT_FALSE(refused.has_value());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_EQ(refused.error().message(),
            "configuration is locked by another qor-cli process (waited 0.3s for " + path + ")");

  // A waiter gets the lock as soon as the holder lets go.
  std::thread release([&] {
    std::this_thread::sleep_for(100ms);
    FileLock gone = std::move(*held);
  });
  auto waited = FileLock::Acquire(path, 60s);
  release.join();
  ASSERT_TRUE(waited.has_value()) << waited.error().message();

  auto noDir = FileLock::Acquire(dir.file("missing/x.lock"), 10ms);
  ASSERT_FALSE(noDir.has_value());
#ifdef _WIN32
  // The system's own wording of the error follows.
  EXPECT_TRUE(noDir.error().message().starts_with("lock " + dir.file("missing/x.lock") + ": "))
      << noDir.error().message();
#else
  EXPECT_EQ(noDir.error().message(),
            "lock " + dir.file("missing/x.lock") + ": no such file or directory");
#endif
}

// The child's side of EndOfTheHoldingProcessReleasesIt: takes the lock at arg, tells whether it
// got it in arg + ".held" ("y" or "n"), then holds it until killed (or a minute passed).
const bool lockHolder =
    qor::testing::RegisterChildRole("file-lock-holder", [](const std::string& arg) {
      auto lock = FileLock::Acquire(arg);
      testing::writeAll(arg + ".tmp", lock ? "y" : "n");
      std::filesystem::rename(arg + ".tmp", arg + ".held");
      std::this_thread::sleep_for(60s);
      return 0;
    });

TEST(FileLock, EndOfTheHoldingProcessReleasesIt) {
  TempDir dir;
  std::string path = dir.file("config.json.lock");
  auto child = qor::testing::Child::Start(qor::testing::ChildRoleSpec("file-lock-holder", path));
  ASSERT_TRUE(child.has_value());
  // Waits for the child's word, or its end.
  auto start = std::chrono::steady_clock::now();
  while (!testing::exists(path + ".held") && !child->Poll() &&
         std::chrono::steady_clock::now() - start < 60s) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(testing::readAll(path + ".held"), "y");
  EXPECT_FALSE(FileLock::Acquire(path, 50ms).has_value());
  child->Kill();
  EXPECT_EQ(child->Wait(), qor::testing::kKilledStatus);
  auto after = FileLock::Acquire(path, 60s);
  EXPECT_TRUE(after.has_value()) << after.error().message();
}

}  // namespace
}  // namespace qor::config
