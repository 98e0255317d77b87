/*
 * Answers shell completion requests from the live command tree. Complete walks the words before
 * the cursor down to the command they name, then offers flags or subcommands that start with the
 * last word. RunComplete prints these candidates, followed by the directive line that the shell
 * scripts read.
 */
#include <algorithm>

#include "cmd/completion/completion.h"
#include "cmdutil/command.h"
#include "cmdutil/flag_words.h"

namespace qor::cmd::completion {
namespace {

// Hidden either by an empty CLI11 group, which also keeps an option out of the help, or by the
// mark in f.flags.
bool hiddenFlag(cmdutil::Factory& f, const CLI::Option* o) {
  auto it = f.flags.find(o);
  return o->get_group().empty() || (it != f.flags.end() && it->second.hidden);
}

}  // namespace

std::vector<Candidate> Complete(cmdutil::Factory& f, CLI::App& root,
                                const std::vector<std::string>& words, int& directive) {
  directive = kDirectiveNoFileComp;
  std::vector<Candidate> out;
  if (words.empty()) return out;
  const std::string& current = words.back();
  CLI::App* cmd = &root;
  cmdutil::EnsureChildren(f, cmd);
  bool positional = false;
  // Stops before the last word, which is the one being completed and not yet part of the path.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--") {
      positional = true;
      continue;
    }
    if (!positional && cmdutil::IsFlagWord(w)) {
      const CLI::Option* o = cmdutil::FindFlag(cmd, w);
      if (cmdutil::TakesValue(o) && !cmdutil::HasInlineValue(w)) {
        // For the words "auth", "--profile", "" the flag has i = 1, and 1 + 2 equals the size 3,
        // so the cursor is on its value. Otherwise the value is skipped, so it is not taken for a
        // subcommand.
        if (i + 2 == words.size()) {
          // The cursor is on this flag's value: let the shell complete file names.
          directive = 0;
          return out;
        }
        ++i;
      }
      continue;
    }
    CLI::App* next = nullptr;
    // The filter form lists all defined subcommands; the form without arguments gives only parsed
    // ones, and nothing is parsed here.
    for (CLI::App* sub : cmd->get_subcommands([](CLI::App*) { return true; })) {
      if (sub->get_name() == w) next = sub;
    }
    if (next == nullptr) {
      positional = true;
      continue;
    }
    if (!positional) {
      cmd = next;
      cmdutil::EnsureChildren(f, cmd);
    }
  }

  if (cmdutil::IsFlagWord(current) || (current == "-")) {
    std::vector<std::string> seen;
    // Goes from the command up to the root to include inherited flags. An ancestor's local flags
    // are left out, and for a repeated name the nearest command's description wins.
    for (const CLI::App* c = cmd; c != nullptr; c = c->get_parent()) {
      for (const CLI::Option* o : c->get_options()) {
        if (o->get_lnames().empty() || hiddenFlag(f, o)) continue;
        auto it = f.flags.find(o);
        if (c != cmd && it != f.flags.end() && it->second.local) continue;
        std::string name = "--" + o->get_lnames().front();
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        if (name.rfind(current, 0) == 0) out.push_back({name, o->get_description()});
      }
    }
    std::sort(out.begin(), out.end(),
              [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
    return out;
  }
  if (!positional) {
    for (CLI::App* sub : cmdutil::VisibleChildren(f, cmd)) {
      if (sub->get_name().rfind(current, 0) == 0)
        out.push_back({sub->get_name(), sub->get_description()});
    }
  }
  return out;
}

void RunComplete(cmdutil::Factory& f, CLI::App& root, const std::vector<std::string>& words,
                 bool descriptions) {
  int directive = 0;
  std::vector<std::string> w = words;
  // Complete returns nothing for an empty list, so an empty word is added, which matches every
  // visible command.
  if (w.empty()) w.push_back("");
  for (const Candidate& c : Complete(f, root, w, directive)) {
    std::string desc = c.description;
    // Tab and newline separate fields and records in the reply, so neither may appear inside a
    // description.
    std::replace(desc.begin(), desc.end(), '\n', ' ');
    std::replace(desc.begin(), desc.end(), '\t', ' ');
    *f.io.out << c.value;
    if (descriptions && !desc.empty()) *f.io.out << '\t' << desc;
    *f.io.out << '\n';
  }
  *f.io.out << ':' << directive << '\n';
}

}  // namespace qor::cmd::completion
