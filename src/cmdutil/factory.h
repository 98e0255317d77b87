// The per-run context handed to every command: streams, environment, global options and the
// providers that commands build lazily. Built once per run by Execute; tests build their own.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "sys/iostreams.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::client {
class APIClient;
}  // namespace qor::client

namespace qor::cmdutil {

using sys::Environment;
using sys::IOStreams;

struct ConfigContext;

// The global options, one instance per run, shared by reference with every command.
struct RootOptions {
  std::string Profile;  // --profile: empty means the configuration file's current profile
  std::string Output;   // --output/-o: applied to the output writer before any command runs
  // --error-format: "text" or "json"; nothing when not given (QOR_CLI_ERROR_FORMAT decides)
  std::optional<std::string> ErrorFormat;
};

// What the command tree knows of a command beyond what the flag parser keeps.
struct CommandInfo {
  std::string use;       // usage word(s) after the name, e.g. "<service> <resource> <method>"
  std::string longHelp;  // shown at the top of the help instead of the short help
  std::string group;     // title of the group the command is listed under in its parent's help
  bool hidden = false;   // not listed in help or completion
  std::map<std::string, std::string> annotations;
  // The command's action; commands without one print their help when run.
  std::function<Result<void>(const std::vector<std::string>& args)> run;
  // Unknown flags are passed to the action as arguments instead of failing the parse.
  bool flagsAsArgs = false;
  // Help lists the command's own flags in the order they were added (--help last) instead of
  // sorted by name.
  bool flagsInOrder = false;
  // Exact number of positional arguments, when the command checks it.
  std::optional<int> exactArgs;
  // The most positional arguments the action takes; none unless the command says so
  // (TakesArgs), std::nullopt for any number.
  std::optional<std::size_t> maxArgs = 0;
  // How many leading positional arguments hold secrets (a token): the execution log shows
  // them masked.
  std::size_t secretArgs = 0;
  // Builds the command's children on first use (large generated trees).
  std::function<void(CLI::App&)> lazyChildren;
  // Builds the command itself (flags, action, children) on first use: a command added by
  // AddLazyCommand, known by its name and short help until then.
  std::function<void()> lazyBody;
};

// What the help and completion know of a flag.
struct FlagInfo {
  std::string typeName;     // "string", "int", "bool", "duration", "strings", "stringArray", ...
  std::string defaultText;  // shown as (default ...) when not empty
  bool hidden = false;
  bool local = false;   // not inherited by subcommands (like --version on the root)
  bool secret = false;  // its value is a secret: the execution log shows it masked
};

class Factory {
 public:
  Factory(IOStreams io, Environment env);
  ~Factory();
  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;

  // The configuration and active profile of this run (--profile, else the file's current
  // profile), loaded on first use (LoadConfigContext) and kept, so that a run reads the
  // configuration and credentials files once. A command that saves the configuration loads its
  // own copy instead and hands it over once saved (AdoptConfig). Fails with LoadConfigContext's
  // error, kept as well: every later call gives the same one.
  Result<ConfigContext*> Config();

  // Makes saved, a configuration this run loaded itself for its profile and saved, the one
  // Config gives from now on (the execution log reads it), instead of loading the files again.
  void AdoptConfig(ConfigContext saved);

  // The client of the service name (envelope unwrapped) on the active profile's base URL with
  // its token, built on first use and kept, so that the requests of a run share a connection.
  // Fails with Config's errors, RequireToken's, or "unsupported service %q".
  Result<client::APIClient*> ServiceClient(std::string_view name);

  IOStreams io;
  Environment env;
  RootOptions root;
  // The program path as started (argv[0]).
  std::string programPath = "qor-cli";
  // The process ends right after this run: what the run built is left to the exit instead of
  // being torn down piece by piece.
  bool endsProcess = false;
  // The clock; tests may replace it.
  std::function<std::chrono::system_clock::time_point()> now = [] {
    return std::chrono::system_clock::now();
  };
  // Opens a URL in the default browser without waiting for it; empty means the platform's
  // opener. Tests replace it so that no browser starts.
  std::function<Result<void>(const std::string& url)> openBrowser;
  // Waits d: the pause between the pages of --all and before a page is asked for again. Tests
  // replace it so that nothing sleeps.
  std::function<void(std::chrono::milliseconds d)> sleep;
  // The wait between polls of a CLI authorization session; tests shorten it.
  std::chrono::nanoseconds loginPollInterval = std::chrono::seconds(2);
  // The command that is running (set just before its action runs), for the checks that hold it
  // to what it declares.
  const CLI::App* running = nullptr;
  // Set once the configuration's load warnings (profiles without their stored token) have been
  // written: a command that loads its own copy must not repeat them.
  bool configWarningsShown = false;

  // The lazy command whose body is being built (AddLazyCommand): AddCommand hands it out.
  CLI::App* buildingLazy = nullptr;

  // Command-tree metadata, keyed by the parser's objects (which live as long as the tree).
  std::map<const CLI::App*, CommandInfo> commands;
  std::map<const CLI::Option*, FlagInfo> flags;

 private:
  std::unique_ptr<ConfigContext> config_;
  std::optional<Error> configError_;  // the failed load, when Config failed
  std::map<std::string, std::unique_ptr<client::APIClient>, std::less<>> clients_;
};

}  // namespace qor::cmdutil
