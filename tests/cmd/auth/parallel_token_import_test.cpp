// Twenty processes of the built program import tokens into twenty profiles of one configuration
// at once: every one succeeds and every profile and token is in the files afterwards.
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <sstream>

#include "config/file_credential_store.h"
#include "config/store.h"
#include "config/temp_dir.h"
#include "support/paths.h"

namespace qor::cmd::auth {
namespace {

using config::testing::readAll;
using config::testing::TempDir;

constexpr int kProcesses = 20;

std::string tokenOf(int i) {
  return fmt::format("parallel-token-{}-0123456789abcdef", i);
}

TEST(AuthTokenImport, ParallelProcessesLoseNoLogin) {
  TempDir dir;
  std::string home = dir.file("home");
  std::string configPath = home + "/.config/qor-cli/config.json";
  std::vector<std::string> envText = {"HOME=" + home, "QOR_CLI_CONFIG=" + configPath,
                                      "QOR_CLI_CREDENTIAL_BACKEND=file",
                                      "QOR_CLI_EXECLOG_DISABLE=1"};
  std::vector<char*> envp;
  for (auto& e : envText)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = qor::testing::BinaryDir() + "/qor-cli";

  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    std::vector<std::string> args = {
        program, "--profile", fmt::format("p{}", i), "auth", "token-import", "--token", tokenOf(i)};
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string errPath = dir.file(fmt::format("err-{}", i));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(rc, 0) << "spawn " << program;
    children.push_back(pid);
  }
  for (int i = 0; i < kProcesses; ++i) {
    int status = 0;
    ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "p" << i << ": " << readAll(dir.file(fmt::format("err-{}", i)));
  }

  config::Store store(
      configPath,
      sys::Environment(std::map<std::string, std::string>{{"QOR_CLI_CREDENTIAL_BACKEND", "file"}}));
  std::ostringstream warnings;
  store.Warnings = &warnings;
  auto file = store.Load();
  ASSERT_TRUE(file.has_value()) << file.error().message();
  EXPECT_EQ(warnings.str(), "");
  for (int i = 0; i < kProcesses; ++i) {
    std::string name = fmt::format("p{}", i);
    SCOPED_TRACE(name);
    ASSERT_TRUE(file->Profiles.contains(name));
    EXPECT_EQ(file->Profiles.at(name)->Token, tokenOf(i));
  }
  auto creds = config::fileCredentialStore(store.credentialFilePath()).loadFile();
  ASSERT_TRUE(creds.has_value()) << creds.error().message();
  EXPECT_EQ(creds->Entries.size(), static_cast<std::size_t>(kProcesses));
}

}  // namespace
}  // namespace qor::cmd::auth
