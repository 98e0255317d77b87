// The configuration, credentials and spec files are regular files of a sane size: a FIFO, a
// device or a huge file in their place is refused with one error naming it, without waiting for
// a writer or reading it into memory.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::config {
namespace {

namespace fs = std::filesystem;
using qor::testing::JoinArgs;
using qor::testing::RunCLI;
using qor::testing::SignedInHome;

// Replaces the file at path by something else, whose description stands in the error.
struct Hostile {
  std::string name;
  std::function<void(const std::string& path)> make;
  std::function<std::string(const std::string& path)> reason;
};

std::vector<Hostile> hostiles() {
  return {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       [](const std::string&) { return std::string("not a regular file (a FIFO)"); }},
      {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       [](const std::string&) {
         return std::string("not a regular file (a link to /dev/zero, a character device)");
       }},
      {"file above 16 MB",
       [](const std::string& p) {
         std::ofstream(p).close();
         fs::resize_file(p, (std::uintmax_t{300} << 20));  // sparse: no disk is used
       },
       [](const std::string&) { return std::string("larger than 16 MB (300.0 MB)"); }},
      {"link to a file above 16 MB",
       [](const std::string& p) {
         std::string target = p + ".big";
         std::ofstream(target).close();
         fs::resize_file(target, (std::uintmax_t{16} << 20) + 1);
         fs::create_symlink(target, p);
       },
       [](const std::string& p) {
         return "larger than 16 MB (a link to " + fs::canonical(p + ".big").string() + ", 16.0 MB)";
       }},
  };
}

TEST(OwnFiles, ConfigurationAndCredentialsMustBeRegularFiles) {
  test::TestServer server;
  struct Target {
    std::string name;
    std::string file;    // below .config/qor-cli
    std::string prefix;  // of the message, before "read <path>: "
  };
  std::vector<Target> targets = {
      {"config", "config.json", "read config: "},
      {"credentials", "credentials.json",
       "load token for profile \"default\" from file store: read credential file: "},
  };
  const std::vector<std::vector<std::string>> commands = {
      {"config"}, {"task", "search"}, {"auth", "token-import", "tok-new"}};
  for (const auto& target : targets) {
    for (const auto& hostile : hostiles()) {
      for (const auto& args : commands) {
        SCOPED_TRACE(target.name + " as " + hostile.name + ": " + JoinArgs(args));
        SignedInHome home(server.BaseURL());
        const std::string path = (home.path() / ".config/qor-cli" / target.file).string();
        fs::remove(path);
        hostile.make(path);
        const fs::file_type kind = fs::symlink_status(path).type();
        const std::size_t before = server.Journal().size();
        auto r = RunCLI(args, home.Env());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "Error: " + target.prefix + "read " + path + ": " + hostile.reason(path) + "\n");
        EXPECT_EQ(server.Journal().size(), before);
        // Nothing replaced it.
        EXPECT_EQ(fs::symlink_status(path).type(), kind);
      }
    }
  }
}

TEST(OwnFiles, SpecFilesMustBeRegularFiles) {
  for (const auto& hostile : hostiles()) {
    SCOPED_TRACE(hostile.name);
    SignedInHome home("http://127.0.0.1:9");
    const fs::path root = home.path() / "specs";
    fs::create_directories(root / "task");
    const std::string path = (root / "task" / "task.yaml").string();
    hostile.make(path);
    auto r = RunCLI({"service", "catalog", "--spec-root", root.string()}, home.Env());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // A link out of the spec tree is refused before it is read; the rest when they are read.
    const std::string target = fs::weakly_canonical(path).string();
    const bool leaves = target.rfind(fs::weakly_canonical(root).string() + "/", 0) != 0;
    const std::string expected =
        leaves ? path + ": symbolic link leads outside the spec root\n"
               : "read spec file " + path + ": " + hostile.reason(path) + "\n";
    EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace qor::cmd::config
