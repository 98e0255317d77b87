// The top-level `config` command: the active profile and its sign-in status.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::config {

// Prints the active profile's record; with a token, "valid" from the account service's token
// check (a failed check gives "valid" false and "validation_error"). Positional arguments are
// ignored. Fails with the configuration's errors.
Result<void> runConfig(cmdutil::Factory& f);

CLI::App* configCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::config
