// The `help` command: the help of any command, or the machine-readable schema of the command
// tree (--json), or its manual pages (--man, used by the build).
#pragma once

#include <string>
#include <vector>

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::help {

struct HelpOptions {
  bool JSON = false;  // --json
  std::string Man;    // --man DIR (hidden)
};

// Prints the help of the command that path names below root (root itself for an empty path):
// its --help text, with --json the schema document of it and its subtree in the current output
// format (json unless -o says otherwise), with --man its manual pages and those of every
// visible command below it, written into the folder Man (created). Fails with "unknown command
// "<word>" for "<path>"" for a word that names no command, or with the writer's error.
Result<void> runHelp(const HelpOptions& opts, cmdutil::Factory& f, CLI::App& root,
                     const std::vector<std::string>& path);

// The first word of help's arguments that is not a flag or a flag's value ("" when none): the
// top-level command that the run must build.
std::string FirstPathWord(const std::vector<std::string>& args);

CLI::App* helpCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::help
