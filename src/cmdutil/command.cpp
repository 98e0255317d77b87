/*
 * Builds the command tree on the CLI11 parser and renders its help. AddCommand and the flag
 * functions register with the parser and store metadata under the same pointer in f.commands and
 * f.flags; RenderHelp reads both sides back, walking down to the children and up the parent chain.
 * A lazy command is first added bare, with its body kept as a function. When EnsureBody runs that
 * function, f.buildingLazy carries the bare command to AddCommand, which fills it in rather than
 * adding a second one. Help and child lists call EnsureChildren first, so they work on the built
 * command.
 */
#include "cmdutil/command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sstream>

#include "text/ascii.h"
#include "text/controls.h"
#include "text/duration.h"

namespace qor::cmdutil {
namespace {

// The flag names as written in help: "-o, --output" or "    --profile".
std::string flagNames(const CLI::Option* opt) {
  std::string shortName;
  std::string longName;
  for (const auto& s : opt->get_snames()) {
    if (shortName.empty()) shortName = "-" + s;
  }
  for (const auto& l : opt->get_lnames()) {
    if (longName.empty()) longName = "--" + l;
  }
  // Only the first short and first long name are shown. The four blanks of the other form are as
  // wide as "-o, ", so long names line up.
  if (!shortName.empty()) return shortName + ", " + longName;
  return "    " + longName;
}

// Quotes the default only for the type word "string": (default "json") for a string, but (default
// 3m0s) for a duration.
std::string quoteDefault(const std::string& typeName, const std::string& text) {
  if (typeName == "string") return "\"" + text + "\"";
  return text;
}

// Prints one flag section, or nothing when it has no lines. The caller passes the same seen list
// to both calls, own flags first, so an inherited flag whose long name was already listed is left
// out.
void flagLines(Factory& f, const CLI::App* cmd, bool inheritedOnly, std::ostream& out,
               std::vector<std::string>& seen) {
  struct Line {
    std::string left;
    std::string help;
    std::string sortKey;
    bool isHelp = false;
  };
  std::vector<Line> lines;
  auto collect = [&](const CLI::App* app) {
    for (const CLI::Option* opt : app->get_options()) {
      // Positionals and options with only a short name have no long name to sort or list by.
      if (opt->get_lnames().empty()) continue;
      auto it = f.flags.find(opt);
      const FlagInfo* info = it == f.flags.end() ? nullptr : &it->second;
      if (info != nullptr && info->hidden) continue;
      // In the inherited pass, flags recorded on a command below the root are skipped, since they
      // do not reach cmd. An option without a FlagInfo, such as the help flag from setUp, passes
      // this test and is held back by seen.
      if (info != nullptr && info->local && inheritedOnly) continue;
      if (opt->get_group().empty()) continue;
      std::string name = opt->get_lnames().front();
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
      seen.push_back(name);
      Line l;
      l.left = flagNames(opt);
      if (info != nullptr && !info->typeName.empty() && info->typeName != "bool") {
        l.left += " " + info->typeName;
      }
      l.help = opt->get_description();
      if (info != nullptr && !info->defaultText.empty()) {
        l.help += " (default " + quoteDefault(info->typeName, info->defaultText) + ")";
      }
      l.sortKey = name;
      l.isHelp = opt == app->get_help_ptr();
      lines.push_back(std::move(l));
    }
  };
  if (!inheritedOnly) {
    collect(cmd);
  } else {
    // Nearest ancestor first, so for a repeated name the closest definition is the one listed.
    for (const CLI::App* p = cmd->get_parent(); p != nullptr; p = p->get_parent())
      collect(p);
  }
  if (lines.empty()) return;
  if (!inheritedOnly && Info(f, cmd).flagsInOrder) {
    // The stable partition keeps the order of adding and moves only the help flag to the end.
    std::stable_partition(lines.begin(), lines.end(), [](const Line& l) { return !l.isHelp; });
  } else {
    // Sorted by long name and not by the printed text, which starts with a short name or blanks.
    std::sort(lines.begin(), lines.end(),
              [](const Line& a, const Line& b) { return a.sortKey < b.sortKey; });
  }
  std::size_t width = 0;
  for (const auto& l : lines)
    width = std::max(width, l.left.size());
  out << (inheritedOnly ? "\nGlobal Flags:\n" : "\nFlags:\n");
  for (const auto& l : lines) {
    // The longest entry gets three blanks before its help. With "    --profile string" (20
    // characters) as the longest, "-o, --output string" (19) gets 20 - 19 + 3 = 4.
    out << "  " << l.left << std::string(width - l.left.size() + 3, ' ') << l.help << "\n";
  }
}

// A flag belongs to its command alone; only the root's flags reach every command.
FlagInfo flagInfo(const CLI::App* cmd, std::string typeName, std::string defaultText) {
  // The parent is read here, when the flag is added, so cmd must already hang under its parent, as
  // AddCommand leaves it.
  return FlagInfo{.typeName = std::move(typeName),
                  .defaultText = std::move(defaultText),
                  .local = cmd->get_parent() != nullptr};
}

// Edit distance with two rows: prev[j] is the cost of turning the bytes of a handled so far into
// the first j bytes of b. Swapped neighbours count as two substitutions, so "lgoin" and "login"
// are 2 apart.
std::size_t levenshtein(const std::string& a, const std::string& b) {
  std::vector<std::size_t> prev(b.size() + 1);
  std::vector<std::size_t> cur(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    prev[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      // The cheapest of dropping a[i - 1], inserting b[j - 1], and replacing one by the other,
      // which is free when they are equal.
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
    }
    // The finished row becomes prev, which is why the result is read from prev; for an empty a it
    // is still the starting row, giving b.size().
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

}  // namespace

CommandInfo& Info(Factory& f, const CLI::App* cmd) {
  return f.commands[cmd];
}

namespace {

// What every command has: its help flag, flags inherited from above, words it does not take
// left for its action.
void setUp(Factory& f, CLI::App* cmd, const std::string& name, const std::string& longHelp) {
  cmd->set_help_flag("-h,--help", "help for " + name);
  // Lets an option this command does not know go up to its parent, so root flags also work after
  // the subcommand's name.
  cmd->fallthrough();
  cmd->allow_extras();
  Info(f, cmd).longHelp = longHelp;
}

}  // namespace

CLI::App* AddCommand(CLI::App& parent, Factory& f, const std::string& name,
                     const std::string& shortHelp, const std::string& longHelp) {
  // Both parent and name must match, so other commands created during the build are added in the
  // normal way.
  if (CLI::App* lazy = f.buildingLazy;
      lazy != nullptr && lazy->get_parent() == &parent && lazy->get_name() == name) {
    // The bare command is handed out once; later AddCommand calls of the same build add new
    // commands.
    f.buildingLazy = nullptr;
    lazy->description(shortHelp);
    setUp(f, lazy, name, longHelp);
    return lazy;
  }
  CLI::App* cmd = parent.add_subcommand(name, shortHelp);
  setUp(f, cmd, name, longHelp);
  return cmd;
}

void SetRun(CLI::App* cmd, Factory& f,
            std::function<Result<void>(const std::vector<std::string>& args)> run) {
  Info(f, cmd).run = std::move(run);
}

void TakesArgs(Factory& f, CLI::App* cmd, std::optional<std::size_t> max) {
  Info(f, cmd).maxArgs = max;
}

CLI::Option* StringFlag(CLI::App* cmd, Factory& f, const std::string& names, std::string& target,
                        const std::string& help) {
  CLI::Option* opt = cmd->add_option(names, target, help);
  // The default shown in help is whatever target holds now, so it must be set before this call. An
  // empty string shows no default.
  f.flags[opt] = flagInfo(cmd, "string", target);
  return opt;
}

CLI::Option* BoolFlag(CLI::App* cmd, Factory& f, const std::string& names, bool& target,
                      const std::string& help) {
  CLI::Option* opt = cmd->add_flag(names, target, help);
  // Only a true default is shown; false leaves the text empty, and so does zero in the integer
  // flags.
  f.flags[opt] = flagInfo(cmd, "bool", target ? "true" : "");
  return opt;
}

CLI::Option* IntFlag(CLI::App* cmd, Factory& f, const std::string& names, int& target,
                     const std::string& help) {
  CLI::Option* opt = cmd->add_option(names, target, help);
  f.flags[opt] = flagInfo(cmd, "int", target != 0 ? std::to_string(target) : "");
  return opt;
}

CLI::Option* Int64Flag(CLI::App* cmd, Factory& f, const std::string& names, std::int64_t& target,
                       const std::string& help) {
  CLI::Option* opt = cmd->add_option(names, target, help);
  f.flags[opt] = flagInfo(cmd, "int", target != 0 ? std::to_string(target) : "");
  return opt;
}

CLI::Option* StringSliceFlag(CLI::App* cmd, Factory& f, const std::string& names,
                             std::vector<std::string>& target, const std::string& help) {
  CLI::Option* opt = cmd->add_option(names, target, help);
  opt->delimiter(',');
  opt->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // One value per use of the flag. Otherwise a list option would also swallow the words after it:
  // in "--ids a b", b stays a positional argument.
  opt->allow_extra_args(false);
  std::string def;
  if (!target.empty()) {
    def = "[";
    // A target of a and b is shown as [a,b].
    for (std::size_t i = 0; i < target.size(); ++i)
      def += (i ? "," : "") + target[i];
    def += "]";
  }
  f.flags[opt] = flagInfo(cmd, "strings", def);
  return opt;
}

CLI::Option* StringArrayFlag(CLI::App* cmd, Factory& f, const std::string& names,
                             std::vector<std::string>& target, const std::string& help) {
  // No delimiter is set, unlike StringSliceFlag, so "a,b" stays one value. A preset default is not
  // shown in help.
  CLI::Option* opt = cmd->add_option(names, target, help);
  opt->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  opt->allow_extra_args(false);
  f.flags[opt] = flagInfo(cmd, "stringArray", "");
  return opt;
}

CLI::Option* DurationFlag(CLI::App* cmd, Factory& f, const std::string& names,
                          std::chrono::nanoseconds& target, const std::string& help) {
  // The callback runs during the parse, after this function has returned, so it keeps the address
  // of target.
  std::chrono::nanoseconds* slot = &target;
  CLI::Option* opt = cmd->add_option_function<std::string>(
      names,
      [slot](const std::string& value) {
        auto d = text::ParseDuration(value);
        // Thrown as the parser's own error type, so a bad duration fails the parse like other
        // invalid values; target keeps its old value.
        if (!d)
          throw CLI::ValidationError("invalid argument \"" + value + "\": " + d.error().message());
        *slot = *d;
      },
      help);
  f.flags[opt] = flagInfo(cmd, "duration", text::FormatDuration(target));
  return opt;
}

void KeepFlagOrder(Factory& f, CLI::App* cmd) {
  Info(f, cmd).flagsInOrder = true;
}

void HideFlag(Factory& f, CLI::Option* opt) {
  f.flags[opt].hidden = true;
  // An empty group hides the option from the parser's own listing, while the hidden mark serves
  // readers of f.flags.
  opt->group("");
}

CLI::Option* SecretFlag(Factory& f, CLI::Option* opt) {
  f.flags[opt].secret = true;
  return opt;
}

void SecretArgs(Factory& f, CLI::App* cmd, std::size_t count) {
  Info(f, cmd).secretArgs = count;
}

// Collects names from cmd up to the root, then joins them in reverse: login, auth, qor-cli becomes
// "qor-cli auth login". A nameless root adds no leading blank.
std::string CommandPath(const CLI::App* cmd) {
  std::vector<std::string> names;
  for (const CLI::App* c = cmd; c != nullptr; c = c->get_parent())
    names.push_back(c->get_name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += " ";
    path += *it;
  }
  return path;
}

CLI::App* AddLazyCommand(CLI::App& parent, Factory& f, const std::string& name,
                         const std::string& shortHelp,
                         std::function<CLI::App*(CLI::App& parent, Factory& f)> build) {
  // Only the name and short help until it is built: its help flag comes with its body.
  CLI::App* cmd = parent.add_subcommand(name, shortHelp);
  // The body may run much later, so parent and f, held by reference, must outlive it. What build
  // returns is not used; the result reaches cmd through buildingLazy.
  Info(f, cmd).lazyBody = [&parent, &f, cmd, build = std::move(build)] {
    // Saved and restored because one lazy build can start while another is under way.
    CLI::App* outer = f.buildingLazy;
    f.buildingLazy = cmd;
    build(parent, f);
    f.buildingLazy = outer;
  };
  return cmd;
}

void EnsureBody(Factory& f, CLI::App* cmd) {
  auto it = f.commands.find(cmd);
  if (it == f.commands.end() || !it->second.lazyBody) return;
  // Taken out and cleared before the call, so a nested EnsureBody finds nothing left to run. The
  // iterator is not used afterwards, as the body itself adds entries to f.commands.
  auto body = std::move(it->second.lazyBody);
  it->second.lazyBody = nullptr;
  body();
}

void EnsureChildren(Factory& f, CLI::App* cmd) {
  EnsureBody(f, cmd);
  // Looked up only after the body has run, so children that the body defers are found too.
  auto it = f.commands.find(cmd);
  if (it == f.commands.end() || !it->second.lazyChildren) return;
  auto build = std::move(it->second.lazyChildren);
  it->second.lazyChildren = nullptr;
  build(*cmd);
}

std::vector<CLI::App*> VisibleChildren(Factory& f, CLI::App* cmd) {
  EnsureChildren(f, cmd);
  std::vector<CLI::App*> out;
  // The filter that accepts everything is needed: without a filter the parser returns only the
  // subcommands seen on the command line.
  for (CLI::App* sub : cmd->get_subcommands([](CLI::App*) { return true; })) {
    auto it = f.commands.find(sub);
    if (it != f.commands.end() && it->second.hidden) continue;
    out.push_back(sub);
  }
  return out;
}

std::string RenderHelp(Factory& f, CLI::App* cmd) {
  EnsureChildren(f, cmd);
  std::ostringstream out;
  const CommandInfo& info = Info(f, cmd);
  std::string top = info.longHelp.empty() ? cmd->get_description() : info.longHelp;
  // Trailing newlines are cut so that exactly one blank line precedes the usage.
  while (!top.empty() && top.back() == '\n')
    top.pop_back();
  if (!top.empty()) out << top << "\n\n";

  std::vector<CLI::App*> children = VisibleChildren(f, cmd);
  std::string path = CommandPath(cmd);
  bool runnable = static_cast<bool>(info.run);
  out << "Usage:\n";
  if (runnable) {
    out << "  " << path << (info.use.empty() ? "" : " " + info.use) << " [flags]\n";
  }
  if (!children.empty()) out << "  " << path << " [command]\n";
  // A command with neither an action nor visible children still gets a usage line.
  if (!runnable && children.empty()) out << "  " << path << " [flags]\n";

  if (!children.empty()) {
    std::size_t width = 0;
    for (CLI::App* c : children)
      width = std::max(width, c->get_name().size());
    // The name column is at least 11 wide; "auth" is then followed by 11 - 4 + 1 = 8 blanks.
    width = std::max<std::size_t>(width, 11);
    std::vector<std::string> groups;
    for (CLI::App* c : children) {
      const std::string& g = Info(f, c).group;
      if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    }
    // Ungrouped commands come last, under "Additional Commands" when groups exist.
    std::stable_partition(groups.begin(), groups.end(),
                          [](const std::string& g) { return !g.empty(); });
    // Named groups are in front by now, so looking at the first one is enough.
    bool anyGroup = !groups.empty() && !groups.front().empty();
    for (const std::string& g : groups) {
      out << "\n"
          << (g.empty() ? (anyGroup ? "Additional Commands" : "Available Commands") : g) << ":\n";
      for (CLI::App* c : children) {
        if (Info(f, c).group != g) continue;
        out << "  " << c->get_name() << std::string(width - c->get_name().size() + 1, ' ')
            << c->get_description() << "\n";
      }
    }
  }

  std::vector<std::string> seen;
  flagLines(f, cmd, false, out, seen);
  flagLines(f, cmd, true, out, seen);
  if (!children.empty()) {
    out << "\nUse \"" << path << " [command] --help\" for more information about a command.\n";
  }
  // Texts from spec files (summaries, descriptions, flag help) cannot steer the terminal.
  return text::EscapeControlsInLines(out.str());
}

// Compares without regard to ASCII case and returns matches in candidate order and spelling, not
// ranked by closeness.
std::vector<std::string> Suggestions(const std::string& word,
                                     const std::vector<std::string>& candidates) {
  std::vector<std::string> out;
  std::string lw = text::ToLowerASCII(word);
  for (const auto& c : candidates) {
    std::string lc = text::ToLowerASCII(c);
    // The prefix test catches long completions: "comp" finds "completion" though they are 6 edits
    // apart. An empty word is excluded from it because it is a prefix of everything.
    bool close = levenshtein(lw, lc) <= 2 || (!lw.empty() && lc.rfind(lw, 0) == 0);
    if (close) out.push_back(c);
  }
  return out;
}

}  // namespace qor::cmdutil
