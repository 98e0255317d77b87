// The `version` command.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::version {

struct VersionOptions {
  bool JSON = false;
};

// Prints the summary line, or with --json the build record in the current output format.
Result<void> runVersion(const VersionOptions& opts, cmdutil::Factory& f);

CLI::App* versionCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::version
