// Building commands on top of the flag parser: each command is a CLI::App plus a CommandInfo in
// the Factory (help texts, group, annotations, action), and flags carry help metadata.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmdutil {

// Adds a subcommand named `name` with its one-line help and optional long help. While a lazy
// command of that name under parent is being built (AddLazyCommand), returns that command with
// these texts instead of adding another.
CLI::App* AddCommand(CLI::App& parent, Factory& f, const std::string& name,
                     const std::string& shortHelp, const std::string& longHelp = "");

// Adds the command that build (a command constructor, which makes it with AddCommand under
// parent) makes, but only its name and short help until a run reaches it: EnsureChildren runs
// build then, into the same command. shortHelp must be the one build gives (a test of the
// group holds them together). What the command's help and completion list of its parent needs
// is there from the start.
CLI::App* AddLazyCommand(CLI::App& parent, Factory& f, const std::string& name,
                         const std::string& shortHelp,
                         std::function<CLI::App*(CLI::App& parent, Factory& f)> build);

// The metadata of cmd (created on first use).
CommandInfo& Info(Factory& f, const CLI::App* cmd);

// Sets the action of cmd. The action receives the positional arguments.
void SetRun(CLI::App* cmd, Factory& f,
            std::function<Result<void>(const std::vector<std::string>& args)> run);

// Lets cmd's action take up to max positional arguments (std::nullopt: any number). A command
// that does not call this takes none, and a word it does not know is refused before it runs.
void TakesArgs(Factory& f, CLI::App* cmd, std::optional<std::size_t> max);

// Flags. Each binds to a variable that must outlive the parse, shows its type and default in
// help, and accepts --name=value and --name value (booleans: --name, --name=false).
CLI::Option* StringFlag(CLI::App* cmd, Factory& f, const std::string& names, std::string& target,
                        const std::string& help);
CLI::Option* BoolFlag(CLI::App* cmd, Factory& f, const std::string& names, bool& target,
                      const std::string& help);
CLI::Option* IntFlag(CLI::App* cmd, Factory& f, const std::string& names, int& target,
                     const std::string& help);
CLI::Option* Int64Flag(CLI::App* cmd, Factory& f, const std::string& names, std::int64_t& target,
                       const std::string& help);
// A list flag whose values are also split at commas ("--ids a,b --ids c" gives a, b, c).
CLI::Option* StringSliceFlag(CLI::App* cmd, Factory& f, const std::string& names,
                             std::vector<std::string>& target, const std::string& help);
// A repeatable flag whose values are kept whole.
CLI::Option* StringArrayFlag(CLI::App* cmd, Factory& f, const std::string& names,
                             std::vector<std::string>& target, const std::string& help);
// A duration flag ("90s", "5m", "1h30m"); help shows the default as 3m0s.
CLI::Option* DurationFlag(CLI::App* cmd, Factory& f, const std::string& names,
                          std::chrono::nanoseconds& target, const std::string& help);
// Makes help list cmd's own flags in the order they were added, --help last, instead of sorted
// by name (inherited flags stay sorted).
void KeepFlagOrder(Factory& f, CLI::App* cmd);
// Hides a flag from help and completion.
void HideFlag(Factory& f, CLI::Option* opt);
// Marks a flag whose value is a secret (a token, a password): wherever the program reports the
// command line it shows the value masked. Returns opt.
CLI::Option* SecretFlag(Factory& f, CLI::Option* opt);
// Marks the first count positional arguments of cmd as secrets, shown masked as SecretFlag's.
void SecretArgs(Factory& f, CLI::App* cmd, std::size_t count);

// The full path of cmd: the root's name and the names of the subcommands, blank-separated.
std::string CommandPath(const CLI::App* cmd);

// The visible child commands of cmd, in the order they were added (lazy children built).
std::vector<CLI::App*> VisibleChildren(Factory& f, CLI::App* cmd);

// Builds cmd's body, once, when it was added by AddLazyCommand.
void EnsureBody(Factory& f, CLI::App* cmd);

// Builds what cmd defers, once: its body (EnsureBody), then its lazily created children.
void EnsureChildren(Factory& f, CLI::App* cmd);

// The help text of cmd, control characters (from spec files) shown as escapes.
std::string RenderHelp(Factory& f, CLI::App* cmd);

// The names from `candidates` closest to `word` (for "did you mean" suggestions).
std::vector<std::string> Suggestions(const std::string& word,
                                     const std::vector<std::string>& candidates);

}  // namespace qor::cmdutil
