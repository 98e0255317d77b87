// The output of every command is flushed and checked before the exit status is decided: output
// that is lost fails the run, while a reader that stops reading ends it quietly. Run with the
// built executable, whose standard output is a real descriptor.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "spec/scratch_dir.h"
#include "support/child_process.h"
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
  std::vector<std::string> argv{qor::testing::BuiltExecutable("qor-cli")};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = {
      "HOME=" + home.path().string(), "QOR_CLI_CONFIG=" + (home.path() / "config.json").string(),
      "QOR_CLI_CREDENTIAL_BACKEND=file", "QOR_CLI_EXECLOG_DISABLE=1", "PATH=/usr/bin:/bin"};

  Exit result;
  qor::testing::Pipe errPipe;
  if (!qor::testing::MakePipe(errPipe)) return result;
  qor::testing::ChildSpec spec;
  spec.argv = argv;
  spec.env = env;
  spec.out = qor::testing::Stream::Fd(outFd);
  spec.err = qor::testing::Stream::Fd(errPipe.write);
  auto child = qor::testing::Child::Start(spec);
  qor::testing::CloseFd(errPipe.write);
  if (child) {
    result.err = qor::testing::ReadAll(errPipe.read);
    result.status = child->Wait();
  }
  qor::testing::CloseFd(errPipe.read);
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
  // A pipe whose reader has gone before the first write.
  auto readerGone = [](qor::testing::Pipe& out) {
    if (!qor::testing::MakePipe(out)) return false;
    qor::testing::CloseFd(out.read);
    return true;
  };
  for (const auto& args : kCommands) {
    SCOPED_TRACE(joined(args));
    qor::testing::Pipe out;
    ASSERT_TRUE(readerGone(out));
    Exit r = runBinary(args, out.write);
    qor::testing::CloseFd(out.write);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
  // A failure of the command's own is still reported.
  qor::testing::Pipe out;
  ASSERT_TRUE(readerGone(out));
  Exit r = runBinary({"completion", "powershell", "--no-descriptions"}, out.write);
  qor::testing::CloseFd(out.write);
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
