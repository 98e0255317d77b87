#include "cmd/root/root.h"

#include <map>

#include "buildinfo/buildinfo.h"
#include "client/modules.h"
#include "cmd/help/help.h"
#include "cmd/root/registry.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"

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

constexpr const char* kRecommended = "Recommended Commands";
constexpr const char* kAdvanced = "Advanced Commands";
constexpr const char* kUtility = "Utility Commands";

void setGroup(cmdutil::Factory& f, CLI::App* cmd, const char* title) {
  if (cmd != nullptr) cmdutil::Info(f, cmd).group = title;
}

// What the arguments ask of the root: the first word that is not a root flag or its value
// ("" when there is none), and whether a version or help flag stands among the root flags.
struct RootWords {
  std::string command;
  std::size_t index = 0;  // of command in the arguments
  bool version = false;
  bool help = false;
};

RootWords scanRootWords(const std::vector<std::string>& args) {
  RootWords w;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    if (a.size() > 1 && a[0] == '-') {
      if (a == "--profile" || a == "-o" || a == "--output" || a == "--jq" ||
          a == "--error-format") {
        ++i;
      }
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

bool isTopLevelName(const std::string& word) {
  static const char* const kFixed[] = {"config",  "auth",       "service", "api",
                                       "version", "completion", "doctor",  "help"};
  for (const char* n : kFixed) {
    if (word == n) return true;
  }
  return Constructors().modules.contains(word);
}

// Builds the root with every top-level command (only == ""), with the one named only, or with
// none (only == kNoCommands).
constexpr const char* kNoCommands = "\n";

// also names a second command to build beside only (help and the command it describes).
std::unique_ptr<CLI::App> buildRoot(cmdutil::Factory& f, const std::string& only,
                                    const std::string& also = "") {
  auto want = [&](std::string_view name) {
    return only.empty() || only == name || (!also.empty() && also == name);
  };
  auto build = [&](std::string_view name, const CommandConstructor& ctor, CLI::App& root,
                   const char* group) {
    if (ctor && want(name)) setGroup(f, ctor(root, f), group);
  };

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

  const auto& ctors = Constructors();
  build("config", ctors.config, *root, kRecommended);
  build("auth", ctors.auth, *root, kRecommended);
  for (const auto& m : client::Modules()) {
    if (!want(m.Name)) continue;
    auto it = ctors.modules.find(m.Name);
    if (it == ctors.modules.end()) {
      // A defect of the build, not of input.
      std::fprintf(stderr, "module \"%s\" has no command constructor in cmd/root\n",
                   m.Name.c_str());
      std::abort();
    }
    CLI::App* cmd = it->second(*root, f);
    setGroup(f, cmd, kRecommended);
    cmdutil::Info(f, cmd).annotations["qor.module"] = m.Name;
  }
  build("service", ctors.service, *root, kAdvanced);
  build("api", ctors.api, *root, kAdvanced);
  build("version", ctors.version, *root, kUtility);
  build("completion", ctors.completion, *root, kUtility);
  build("doctor", ctors.doctor, *root, kUtility);
  build("help", ctors.help, *root, kUtility);
  return root;
}

}  // namespace

std::unique_ptr<CLI::App> NewRootCommand(cmdutil::Factory& f) {
  return buildRoot(f, "");
}

std::unique_ptr<CLI::App> NewRootCommandFor(cmdutil::Factory& f,
                                            const std::vector<std::string>& args) {
  RootWords w = scanRootWords(args);
  // The version alone needs no command.
  if (w.command.empty() && w.version && !w.help) return buildRoot(f, kNoCommands);
  // help describes the whole tree, or the top-level command its first word names (an unknown
  // word is its own error).
  if (w.command == "help") {
    std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(w.index) + 1,
                                  args.end());
    std::string first = help::FirstPathWord(rest);
    if (first.empty()) return buildRoot(f, "");
    return buildRoot(f, "help", isTopLevelName(first) ? first : "");
  }
  return buildRoot(f, isTopLevelName(w.command) ? w.command : "");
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
