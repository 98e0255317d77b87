// Child processes for tests that run a program (the built qor-cli, this test executable in a
// child role, a helper tool) with chosen standard streams and environment, on POSIX and Windows.
//
//   qor::testing::Pipe err;
//   qor::testing::MakePipe(err);
//   qor::testing::ChildSpec spec;
//   spec.argv = {qor::testing::BuiltExecutable("qor-cli"), "version"};
//   spec.err = qor::testing::Stream::Fd(err.write);
//   auto child = qor::testing::Child::Start(spec);
//   qor::testing::CloseFd(err.write);
//   std::string text = qor::testing::ReadAll(err.read);
//   int status = child->Wait();
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::testing {

// The two ends of a pipe as C runtime descriptors. Neither is inherited by a child unless it
// is given to the child as a standard stream.
struct Pipe {
  int read = -1;
  int write = -1;
};
// False when no pipe can be made.
bool MakePipe(Pipe& pipe);
// Closes fd when it is open and sets it to -1.
void CloseFd(int& fd);
// Everything that can be read from fd up to its end ("" on a read error).
std::string ReadAll(int fd);

// The path of the running executable.
std::string SelfExecutable();
// The path of an executable built beside the tests: name with this platform's suffix (".exe"
// on Windows) in the build folder.
std::string BuiltExecutable(const std::string& name);
// The environment of this process as NAME=value entries, with `extra` (NAME=value) added or
// replacing the entries of the same names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra);

// Where a standard stream of a child goes.
struct Stream {
  enum class Kind { Null, Inherit, Fd, File };
  Kind kind = Kind::Null;
  int fd = -1;       // Kind::Fd: a descriptor of this process
  std::string path;  // Kind::File: created or truncated for writing

  static Stream Null() { return {}; }
  static Stream Inherit() { return {Kind::Inherit, -1, {}}; }
  static Stream Fd(int fd) { return {Kind::Fd, fd, {}}; }
  static Stream File(std::string path) { return {Kind::File, -1, std::move(path)}; }
};

struct ChildSpec {
  // argv[0] is the path of the program (no search of PATH).
  std::vector<std::string> argv;
  // NAME=value entries; none: this process's environment. On Windows the variables a process
  // needs to start (SystemRoot, TEMP, ...) are carried over when the list lacks them, and HOME
  // also stands for USERPROFILE.
  std::optional<std::vector<std::string>> env;
  // All three on the null device unless set.
  Stream in, out, err;
};

// A running child. Destroying one that has not been waited for kills it and waits.
class Child {
 public:
  // Starts spec; nothing when the program cannot be started (*error, when given, says why).
  static std::optional<Child> Start(const ChildSpec& spec, std::string* error = nullptr);
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  ~Child();

  // Waits for the end: the exit status, or 128 + the signal's number when a signal ended it
  // (Kill gives 137, as SIGKILL does, on every platform).
  int Wait();
  // The status when the child has ended, nothing while it runs.
  std::optional<int> Poll();
  // Ends the child at once (SIGKILL; TerminateProcess with status 137 on Windows).
  void Kill();

 private:
  struct Impl;
  explicit Child(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The status a killed child ends with (see Child::Wait).
constexpr int kKilledStatus = 137;

}  // namespace qor::testing
