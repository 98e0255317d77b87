/*
 * Lets the test executable serve as its own helper process. ChildRoleSpec puts the role and its
 * argument into two environment variables; in the started copy, a test environment set up before
 * the first test reads them, runs the registered function and exits with its result. Without the
 * role variable the tests run as usual.
 */
#include "support/child_role.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace qor::testing {

namespace {

constexpr const char* kRoleVar = "QOR_TEST_CHILD_ROLE";
constexpr const char* kArgVar = "QOR_TEST_CHILD_ARG";

// Built on first use, so registrations from static initializers of several source files work in
// whatever order they run.
std::map<std::string, std::function<int(const std::string&)>>& roles() {
  static std::map<std::string, std::function<int(const std::string&)>> all;
  return all;
}

// Set up before the first test, when every static object of the executable exists.
class ChildRoleRunner : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* role = std::getenv(kRoleVar);
    if (role == nullptr) return;
    auto it = roles().find(role);
    if (it == roles().end()) {
      std::fprintf(stderr, "unknown child role %s\n", role);
      std::fflush(nullptr);
      std::_Exit(2);
    }
    const char* arg = std::getenv(kArgVar);
    int status = it->second(arg != nullptr ? arg : "");
    // _Exit runs no static destructors and need not flush streams, so output is flushed first.
    std::fflush(nullptr);
    std::_Exit(status);
  }
};

}  // namespace

bool RegisterChildRole(const std::string& role, std::function<int(const std::string& arg)> fn) {
  static const bool installed = [] {
    ::testing::AddGlobalTestEnvironment(new ChildRoleRunner);
    return true;
  }();
  (void)installed;
  roles()[role] = std::move(fn);
  return true;
}

ChildSpec ChildRoleSpec(const std::string& role, const std::string& arg) {
  ChildSpec spec;
  spec.argv = {SelfExecutable()};
  spec.env =
      EnvironmentWith({std::string(kRoleVar) + "=" + role, std::string(kArgVar) + "=" + arg});
  spec.in = Stream::Null();
  spec.out = Stream::Null();  // the test framework's banner
  spec.err = Stream::Inherit();
  return spec;
}

}  // namespace qor::testing
