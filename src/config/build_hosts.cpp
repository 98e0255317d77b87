/*
 * Picks the host settings in effect: the active override's, else the compiled-in ones. Each
 * override restores the pointer it found, so nested overrides must end in reverse order of
 * creation.
 */
#include "config/build_hosts.h"

#include "qor/build_settings.h"

namespace qor::config {

namespace {

const BuildHosts& builtIn() {
  static const BuildHosts hosts{QOR_SETTING_MAIN_API_HOST, QOR_SETTING_DINGTALK_API_HOST,
                                QOR_SETTING_TEST_API_HOST, QOR_SETTING_BUILD_ENV};
  return hosts;
}

const BuildHosts* current = nullptr;

}  // namespace

const BuildHosts& currentBuildHosts() {
  return current != nullptr ? *current : builtIn();
}

ScopedBuildHosts::ScopedBuildHosts(BuildHosts hosts)
    : previous_(current), hosts_(std::move(hosts)) {
  current = &hosts_;
}

ScopedBuildHosts::~ScopedBuildHosts() {
  current = previous_;
}

}  // namespace qor::config
