// The output of every command is flushed and checked before the exit status is decided: output
// that is lost fails the run, while a reader that stops reading ends it quietly. Run with the
// built executable, whose standard output is a real descriptor.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "spec/scratch_dir.h"
#include "support/cli.h"
#include "support/paths.h"

namespace qor::cmd::root {
namespace {

struct Exit {
  int status = -1;
  std::string err;
};

// Runs the built qor-cli with args, its standard output on outFd, with a home of its own and no
// usage reports; returns the exit status and standard error.
Exit runBinary(const std::vector<std::string>& args, int outFd) {
  static testing::ScratchDir home;
  std::string binary = qor::testing::BinaryDir() + "/qor-cli";
  std::vector<std::string> env = {
      "HOME=" + home.path().string(), "QOR_CLI_CONFIG=" + (home.path() / "config.json").string(),
      "QOR_CLI_CREDENTIAL_BACKEND=file", "QOR_CLI_EXECLOG_DISABLE=1", "PATH=/usr/bin:/bin"};
  std::vector<char*> argv{binary.data()};
  std::vector<std::string> copy = args;
  for (auto& a : copy)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  int errPipe[2];
  Exit result;
  if (::pipe(errPipe) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(errPipe[1]);
  if (spawned == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(errPipe[0], buf, sizeof buf)) > 0)
      result.err.append(buf, static_cast<std::size_t>(n));
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  ::close(errPipe[0]);
  return result;
}

// Commands that write their output in different ways: plain text, the output writer, the help
// and version texts of the command-line parser, the completion scripts and requests, a large
// catalogue listing.
const std::vector<std::vector<std::string>> kCommands = {
    {"version"},
    {"version", "--json"},
    {"-o", "table", "version", "--json"},
    {"-o", "yaml", "version", "--json"},
    {"--version"},
    {"--help"},
    {"completion", "bash"},
    {"completion", "zsh"},
    {"__complete", "ta"},
    {"service", "catalog", "-o", "raw"},
    {"service", "catalog", "-o", "yaml"},
    // A filter without end stops at the first write that fails.
    {"version", "--json", "--jq", "repeat(1)"},
};

std::string joined(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args)
    s += " " + a;
  return s;
}

TEST(OutputDelivery, LostOutputFailsTheRun) {
  int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  for (const auto& args : kCommands) {
    SCOPED_TRACE(joined(args));
    Exit r = runBinary(args, full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: write output failed\n");
  }
  ::close(full);
}

TEST(OutputDelivery, AReaderThatStopsReadingEndsTheRunQuietly) {
  for (const auto& args : kCommands) {
    SCOPED_TRACE(joined(args));
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    ::close(out[0]);  // the reader has gone before the first write
    Exit r = runBinary(args, out[1]);
    ::close(out[1]);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
  // A failure of the command's own is still reported.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  ::close(out[0]);
  Exit r = runBinary({"completion", "powershell", "--no-descriptions"}, out[1]);
  ::close(out[1]);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: --no-descriptions is not supported for powershell completion\n");
}

// In-process, a stream that fails is checked the same way.
TEST(OutputDelivery, FailingStreamInProcess) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  out.setstate(std::ios::badbit);
  sys::IOStreams io;
  io.in = &in;
  io.out = &out;
  io.err = &err;
  int status = Execute({"qor-cli", "version"}, io, {});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.str(), "Error: write output failed\n");
}

}  // namespace
}  // namespace qor::cmd::root
