// The built-in API host names and the build environment, fixed when the program is built
// (CMake cache settings QOR_MAIN_API_HOST, QOR_DINGTALK_API_HOST, QOR_TEST_API_HOST and
// QOR_BUILD_ENV).
#pragma once

#include <string>

namespace qor::config {

struct BuildHosts {
  std::string mainAPIHost;      // default host of the lark, standalone and wecom environments
  std::string dingTalkAPIHost;  // default host of the dingtalk environment
  std::string testAPIHost;      // the host of every environment in a test build
  std::string buildEnv;         // "test" or "testing" (any case, blanks around) marks a test build
};

// The settings in effect: the build's own unless a ScopedBuildHosts replaced them.
const BuildHosts& currentBuildHosts();

// Replaces the build settings for its lifetime, so tests can check how a test build or other
// host names behave. Not for use by the program itself; not thread-safe.
class ScopedBuildHosts {
 public:
  explicit ScopedBuildHosts(BuildHosts hosts);
  ~ScopedBuildHosts();
  ScopedBuildHosts(const ScopedBuildHosts&) = delete;
  ScopedBuildHosts& operator=(const ScopedBuildHosts&) = delete;

 private:
  const BuildHosts* previous_;
  BuildHosts hosts_;
};

}  // namespace qor::config
