#include "cmd/help/help.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cmd/help/man.h"
#include "cmd/help/schema.h"
#include "cmdutil/command.h"
#include "output/write.h"

namespace qor::cmd::help {
namespace {

// Tries the children already present and builds the rest only on a miss; the second search is
// needed because building can add the wanted one. The filter accepts every child, so hidden
// commands are found too.
CLI::App* childNamed(cmdutil::Factory& f, CLI::App* cmd, const std::string& word) {
  auto find = [&]() -> CLI::App* {
    for (CLI::App* sub : cmd->get_subcommands([](CLI::App*) { return true; })) {
      if (sub->check_name(word)) return sub;
    }
    return nullptr;
  };
  if (CLI::App* c = find()) return c;
  cmdutil::EnsureChildren(f, cmd);
  return find();
}

}  // namespace

std::string FirstPathWord(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The word after "--" is taken as it is, even if it starts with a dash.
    if (a == "--") return i + 1 < args.size() ? args[i + 1] : "";
    if (a.size() > 1 && a[0] == '-') {
      // Skips the separate value of these flags: for "-o json event" the result is "event", not
      // "json". In the form "--output=json" the value is part of the same argument, so nothing
      // more is skipped.
      if (a == "--man" || a == "--profile" || a == "-o" || a == "--output") ++i;
      continue;
    }
    return a;
  }
  return "";
}

Result<void> runHelp(const HelpOptions& opts, cmdutil::Factory& f, CLI::App& root,
                     const std::vector<std::string>& path) {
  CLI::App* cmd = &root;
  for (const std::string& word : path) {
    CLI::App* next = childNamed(f, cmd, word);
    if (next == nullptr) {
      std::vector<std::string> names;
      // Suggestions come from visible children only, so a hidden command is never proposed
      // although its exact name works.
      for (CLI::App* c : cmdutil::VisibleChildren(f, cmd))
        names.push_back(c->get_name());
      std::string msg =
          "unknown command \"" + word + "\" for \"" + cmdutil::CommandPath(cmd) + "\"";
      auto close = cmdutil::Suggestions(word, names);
      for (std::size_t i = 0; i < close.size(); ++i)
        msg += (i == 0 ? " (did you mean \"" : ", \"") + close[i] + "\"";
      if (!close.empty()) msg += "?)";
      return Fail(msg);
    }
    cmd = next;
  }
  // Manual pages take precedence when --man and --json are both given.
  if (!opts.Man.empty()) return WriteManPages(BuildSchema(f, cmd), opts.Man);
  if (opts.JSON) return output::JSON(f.io, BuildSchema(f, cmd));
  *f.io.out << cmdutil::RenderHelp(f, cmd);
  return {};
}

CLI::App* helpCmd(CLI::App& root, cmdutil::Factory& f) {
  auto opts = std::make_shared<HelpOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      root, f, "help", "Help about any command",
      "Help about any command: the same text as `<command> --help`.\n"
      "\n"
      "With --json, a JSON document describing the command and every command below it, for\n"
      "scripts and agents: path, help texts, flags (type, default, required, allowed values),\n"
      "positional arguments, whether it writes and the confirmation flags it takes, the catalogue\n"
      "method it calls and the output shapes it prints. It is read from the same command tree\n"
      "that parses the arguments.");
  cmdutil::Info(f, cmd).use = "[command]...";
  cmdutil::TakesArgs(f, cmd, std::nullopt);
  cmdutil::BoolFlag(cmd, f, "--json", opts->JSON, "print the command schema as JSON");
  cmdutil::HideFlag(
      f, cmdutil::StringFlag(cmd, f, "--man", opts->Man, "write manual pages into this directory"));
  CLI::App* rootPtr = &root;
  cmdutil::SetRun(cmd, f, [opts, &f, rootPtr](const std::vector<std::string>& args) {
    return runHelp(*opts, f, *rootPtr, args);
  });
  return cmd;
}

}  // namespace qor::cmd::help
