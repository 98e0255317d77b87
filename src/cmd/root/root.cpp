#include "cmd/root/root.h"

#include <map>

#include "buildinfo/buildinfo.h"
#include "client/modules.h"
#include "cmd/help/help.h"
#include "cmd/root/registry.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "cmdutil/flag_words.h"

namespace qor::cmd::root {
namespace {

constexpr const char* kRootLong =
    "QOR command line tool\n"
    "\n"
    "Recommended path:\n"
    "  1. qor-cli auth login\n"
    "  2. qor-cli task ...\n"
    "\n"
    "Use auth to sign in or refresh the current session.\n"
    "Use task for normal day-to-day business operations.\n"
    "\n"
    "Advanced groups such as shortcuts, service, and api are kept for agent, debugging,\n"
    "and low-level workflows, but they are not the normal user path.\n"
    "\n"
    "Tip: run \"qor\" to open the interactive AI chat.";

constexpr const char* kJQHelp =
    "filter the JSON output with a jq expression (needs libjq1); libjq 1.6 reads numbers as "
    "doubles, so integers above 2^53 round, except through . and plain paths like .a.b[0]";

void setGroup(cmdutil::Factory& f, CLI::App* cmd, const char* title) {
  if (cmd != nullptr) cmdutil::Info(f, cmd).group = title;
}

// The root with its flags and no command.
std::unique_ptr<CLI::App> newRoot(cmdutil::Factory& f) {
  const auto& info = buildinfo::Current();
  auto root = std::make_unique<CLI::App>("QOR command line tool", "qor-cli");
  root->set_help_flag("-h,--help", "help for qor-cli");
  root->set_version_flag("-v,--version", "qor-cli version " + info.Version, "version for qor-cli");
  f.flags[root->get_option("--version")] = cmdutil::FlagInfo{"bool", "", false, true};
  root->allow_extras();
  root->fallthrough();
  // One subcommand per level (inherited by every command added below): once a command is
  // chosen, later words that happen to name a command elsewhere in the tree ("service call
  // customer ...") stay positional arguments.
  root->require_subcommand(0, 1);
  cmdutil::Info(f, root.get()).longHelp = kRootLong;

  cmdutil::StringFlag(root.get(), f, "--profile", f.root.Profile, "profile name in local config");
  cmdutil::StringFlag(root.get(), f, "-o,--output", f.root.Output,
                      "output format: json (default), raw, yaml, table, csv");
  cmdutil::AllowedValues(f, root.get(), "--output", {"json", "raw", "yaml", "table", "csv"});
  // The parser keeps the values of these two; Execute reads them (ParsedOutputFlags).
  f.flags[root->add_option("--jq", kJQHelp)] = cmdutil::FlagInfo{"string", ""};
  const std::string bomHelp =
      "start -o csv output with a UTF-8 byte order mark (for spreadsheet programs)";
  f.flags[root->add_flag("--bom", bomHelp)] = cmdutil::FlagInfo{"bool", ""};
  const std::string csvRawHelp =
      "write -o csv text cells as they are, without the ' that keeps spreadsheets from running "
      "text beginning with = + - @ as a formula";
  f.flags[root->add_flag("--csv-raw", csvRawHelp)] = cmdutil::FlagInfo{"bool", ""};
  {
    CLI::Option* o = root->add_option(
        "--error-format", f.root.ErrorFormat,
        "how a failure is reported on standard error: text (default) or json (one line)");
    f.flags[o] = cmdutil::FlagInfo{"string", ""};
  }
  return root;
}

// What the arguments ask of the root: the first word that is not a root flag or its value
// ("" when there is none), and whether a version or help flag stands among the root flags.
struct RootWords {
  std::string command;
  std::size_t index = 0;  // of command in the arguments
  bool version = false;
  bool help = false;
};

// Reads args as root's flags take them: a flag that takes a value takes the next word unless
// the word holds it ("--output=json", "-ojson").
RootWords scanRootWords(const CLI::App& root, const std::vector<std::string>& args) {
  RootWords w;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    if (a.size() > 1 && a[0] == '-') {
      if (cmdutil::TakesValue(cmdutil::FindFlag(&root, a)) && !cmdutil::HasInlineValue(a)) ++i;
      w.version = w.version || a == "-v" || a == "--version";
      w.help = w.help || a == "-h" || a == "--help";
      continue;
    }
    w.command = a;
    w.index = i;
    break;
  }
  return w;
}

// Builds the top-level command c under root.
void addCommand(cmdutil::Factory& f, CLI::App& root, const TopLevelCommand& c) {
  if (!c.build) return;  // a module without constructor: the root's tests name it
  CLI::App* cmd = c.build(root, f);
  setGroup(f, cmd, c.group);
  if (c.module && cmd != nullptr) cmdutil::Info(f, cmd).annotations["qor.module"] = c.name;
}

// Adds every top-level command named by want.
template <class Want>
void addCommands(cmdutil::Factory& f, CLI::App& root, Want want) {
  for (const TopLevelCommand& c : TopLevelCommands()) {
    if (want(c.name)) addCommand(f, root, c);
  }
}

// Adds every top-level command, built: the whole tree.
void addAllCommands(cmdutil::Factory& f, CLI::App& root) {
  addCommands(f, root, [](const std::string&) { return true; });
}

// Adds every top-level command as the root's help and completion see it, without building it:
// its name, short help and group. For runs that name no command.
void addSummaries(cmdutil::Factory& f, CLI::App& root) {
  for (const TopLevelCommand& c : TopLevelCommands()) {
    if (!c.build) continue;
    CLI::App* cmd = cmdutil::AddCommand(root, f, c.name, c.summary);
    cmdutil::CommandInfo& info = cmdutil::Info(f, cmd);
    info.group = c.group;
    info.hidden = c.hidden;
  }
}

}  // namespace

std::unique_ptr<CLI::App> NewRootCommand(cmdutil::Factory& f) {
  auto root = newRoot(f);
  addAllCommands(f, *root);
  return root;
}

std::unique_ptr<CLI::App> NewRootCommandFor(cmdutil::Factory& f,
                                            const std::vector<std::string>& args) {
  auto root = newRoot(f);
  RootWords w = scanRootWords(*root, args);
  // The version alone needs no command; the root's own help and a run without a command see
  // the commands' names, short help and groups only.
  if (w.command.empty()) {
    if (!w.version || w.help) addSummaries(f, *root);
    return root;
  }
  // help describes the whole tree, or the top-level command its first word names (an unknown
  // word is its own error).
  if (w.command == "help") {
    std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(w.index) + 1,
                                  args.end());
    std::string first = help::FirstPathWord(rest);
    if (first.empty()) {
      addAllCommands(f, *root);
    } else {
      addCommands(f, *root,
                  [&](const std::string& name) { return name == "help" || name == first; });
    }
    return root;
  }
  if (FindTopLevel(w.command) != nullptr) {
    addCommands(f, *root, [&](const std::string& name) { return name == w.command; });
  } else {
    // A typo or an alias: every command, for the lookup and the suggestions.
    addAllCommands(f, *root);
  }
  return root;
}

OutputFlags ParsedOutputFlags(const CLI::App& root) {
  OutputFlags flags;
  const CLI::Option* jq = root.get_option_no_throw("--jq");
  if (jq != nullptr && jq->count() > 0) flags.jq = jq->as<std::string>();
  const CLI::Option* bom = root.get_option_no_throw("--bom");
  flags.bom = bom != nullptr && bom->count() > 0 && bom->as<bool>();
  const CLI::Option* csvRaw = root.get_option_no_throw("--csv-raw");
  flags.csvRaw = csvRaw != nullptr && csvRaw->count() > 0 && csvRaw->as<bool>();
  return flags;
}

std::unique_ptr<CLI::App> NewAgentStubCommand(cmdutil::Factory& f) {
  auto stub =
      std::make_unique<CLI::App>("QOR interactive AI assistant (unavailable in this build)", "qor");
  stub->set_help_flag();
  stub->allow_extras();
  cmdutil::Info(f, stub.get()).flagsAsArgs = true;
  cmdutil::TakesArgs(f, stub.get(), std::nullopt);
  cmdutil::SetRun(stub.get(), f, [](const std::vector<std::string>&) -> Result<void> {
    return Fail(
        "this qor-cli binary was built without AI chat support (noagent build); install the full "
        "qor-cli/qor package to use `qor`, or use `qor-cli` for business commands directly");
  });
  return stub;
}

}  // namespace qor::cmd::root
