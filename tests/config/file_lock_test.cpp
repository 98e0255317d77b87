/*
 * Checks the lock file that guards the configuration: a second Acquire waits up to its time limit
 * and then fails with a message, and the lock becomes free when its holder is destroyed or the
 * holding process dies. The second case needs a real child process, killed while it holds the
 * lock.
 */
#include "config/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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
  EXPECT_EQ(permissions(path), 0600u);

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
    // Moving the lock into a local releases it at the closing brace; held itself lives until the
    // end of the test, far too late for the waiter.
    FileLock gone = std::move(*held);
  });
  auto waited = FileLock::Acquire(path, 60s);
  release.join();
  ASSERT_TRUE(waited.has_value()) << waited.error().message();

  auto noDir = FileLock::Acquire(dir.file("missing/x.lock"), 10ms);
  ASSERT_FALSE(noDir.has_value());
  EXPECT_EQ(noDir.error().message(),
            "lock " + dir.file("missing/x.lock") + ": no such file or directory");
}

TEST(FileLock, EndOfTheHoldingProcessReleasesIt) {
  TempDir dir;
  std::string path = dir.file("config.json.lock");
  // The child reports over this pipe whether it got the lock, so the parent does not try before
  // the lock is held.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto lock = FileLock::Acquire(path);
    char ok = lock ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    ::pause();  // killed below while holding the lock
    ::_exit(0);
  }
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(ok, 'y');
  EXPECT_FALSE(FileLock::Acquire(path, 50ms).has_value());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The child has been killed and reaped by now; the long limit only allows for a slow machine.
  auto after = FileLock::Acquire(path, 60s);
  EXPECT_TRUE(after.has_value()) << after.error().message();
}

}  // namespace
}  // namespace qor::config
