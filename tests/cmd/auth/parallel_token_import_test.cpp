// Twenty processes of the built program import tokens into twenty profiles of one configuration
// at once: every one succeeds and every profile and token is in the files afterwards.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sstream>

#include "config/file_credential_store.h"
#include "config/store.h"
#include "config/temp_dir.h"
#include "support/child_process.h"
#include "support/paths.h"

namespace qor::cmd::auth {
namespace {

using config::testing::readAll;
using config::testing::TempDir;

// The children are all started before the first is waited for, so their updates of the shared
// files can overlap. Afterwards this process loads the configuration through config::Store and
// also reads the credentials file itself. The index i ties a child's profile, token and error file
// together, so a lost update shows as a missing profile, a wrong token or a short entry count.
constexpr int kProcesses = 20;

// Differs for each i, so a token stored under another child's profile fails the comparison: i = 7
// gives parallel-token-7-0123456789abcdef.
std::string tokenOf(int i) {
  return fmt::format("parallel-token-{}-0123456789abcdef", i);
}

TEST(AuthTokenImport, ParallelProcessesLoseNoLogin) {
  TempDir dir;
  std::string home = dir.file("home");
  std::string configPath = home + "/.config/qor-cli/config.json";
  std::vector<std::string> env = {"HOME=" + home, "QOR_CLI_CONFIG=" + configPath,
                                  "QOR_CLI_CREDENTIAL_BACKEND=file", "QOR_CLI_EXECLOG_DISABLE=1"};
  std::string program = qor::testing::BuiltExecutable("qor-cli");

  std::vector<qor::testing::Child> children;
  for (int i = 0; i < kProcesses; ++i) {
    qor::testing::ChildSpec spec;
    spec.argv = {program,   "--profile", fmt::format("p{}", i), "auth", "token-import",
                 "--token", tokenOf(i)};
    spec.env = env;
    // One file per child keeps the messages apart, so a failed Wait below can print the output of
    // just that child.
    spec.err = qor::testing::Stream::File(dir.file(fmt::format("err-{}", i)));
    std::string why;
    auto child = qor::testing::Child::Start(spec, &why);
    ASSERT_TRUE(child.has_value()) << why;
    children.push_back(std::move(*child));
  }
  for (int i = 0; i < kProcesses; ++i) {
    EXPECT_EQ(children[i].Wait(), 0)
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
    // Must stop the test on a missing name, because at() on the next line would throw.
    ASSERT_TRUE(file->Profiles.contains(name));
    EXPECT_EQ(file->Profiles.at(name)->Token, tokenOf(i));
  }
  // Counting the raw entries also catches a surplus one, which the lookup by profile name above
  // would not notice.
  auto creds = config::fileCredentialStore(store.credentialFilePath()).loadFile();
  ASSERT_TRUE(creds.has_value()) << creds.error().message();
  EXPECT_EQ(creds->Entries.size(), static_cast<std::size_t>(kProcesses));
}

}  // namespace
}  // namespace qor::cmd::auth
