#include <CLI/CLI.hpp>
#include <algorithm>

#include "cmd/completion/completion.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "cmdutil/flag_words.h"
#include "config/atomic_file.h"
#include "config/file.h"
#include "config/store.h"

namespace qor::cmd::completion {
namespace {

// Hidden either by an empty CLI11 group, which also keeps an option out of the help, or by the
// mark in f.flags.
bool hiddenFlag(cmdutil::Factory& f, const CLI::Option* o) {
  auto it = f.flags.find(o);
  return o->get_group().empty() || (it != f.flags.end() && it->second.hidden);
}

// Whether o reads a value: booleans take one only written into their word (--yes=false).
bool takesValue(cmdutil::Factory& f, const CLI::Option* o) {
  if (!cmdutil::TakesValue(o)) return false;
  auto it = f.flags.find(o);
  return it == f.flags.end() || it->second.typeName != "bool";
}

// The command among cmd and its parents that declares o.
const CLI::App* ownerOf(const CLI::App* cmd, const CLI::Option* o) {
  for (const CLI::App* c = cmd; c != nullptr; c = c->get_parent()) {
    for (const CLI::Option* own : c->get_options()) {
      if (own == o) return c;
    }
  }
  return cmd;
}

// The profile names of the configuration file, read as it stands: no credential store is
// asked and nothing is written. Empty when the file is missing or unreadable.
std::vector<std::string> profileNames(cmdutil::Factory& f) {
  std::vector<std::string> out;
  auto path = config::DefaultPath(f.env);
  if (!path) return out;
  auto text = config::readFileIfExists(*path);
  if (!text || !*text) return out;
  auto file = config::decodeFile(**text);
  if (!file) return out;
  for (const auto& [name, profile] : file->Profiles)
    out.push_back(name);
  return out;
}

// The candidates for the value of flag o at the cursor: the values it takes that begin with
// partial, each after prefix ("--output=" when the value is written into the flag's word).
// Flags without a known set of values leave the word to the shell's file names.
std::vector<Candidate> valueCandidates(cmdutil::Factory& f, const CLI::App* cmd,
                                       const CLI::Option* o, const std::string& prefix,
                                       const std::string& partial, int& directive) {
  std::vector<Candidate> out;
  const CLI::App* owner = ownerOf(cmd, o);
  std::string flag =
      o->get_lnames().empty() ? "-" + o->get_snames().front() : "--" + o->get_lnames().front();
  std::vector<std::string> values;
  if (owner->get_parent() == nullptr && flag == "--profile") {
    values = profileNames(f);
  } else {
    values = cmdutil::DeclaredCompletionValues(f, owner, flag);
    if (values.empty()) {
      directive = 0;
      return out;
    }
  }
  for (const std::string& v : values) {
    if (v.rfind(partial, 0) == 0) out.push_back({prefix + v, ""});
  }
  return out;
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
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--") {
      positional = true;
      continue;
    }
    if (!positional && cmdutil::IsFlagWord(w)) {
      const CLI::Option* o = cmdutil::FindFlag(cmd, w);
      if (takesValue(f, o) && !cmdutil::HasInlineValue(w)) {
        if (i + 2 == words.size()) return valueCandidates(f, cmd, o, "", current, directive);
        ++i;
      }
      continue;
    }
    CLI::App* next = nullptr;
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

  if (cmdutil::IsFlagWord(current) && cmdutil::HasInlineValue(current)) {
    // "--output=ta", "-ota": the value is being written into the flag's own word.
    const CLI::Option* o = cmdutil::FindFlag(cmd, current);
    if (!takesValue(f, o)) return out;
    std::size_t eq = current.find('=');
    std::size_t cut = eq != std::string::npos ? eq + 1 : 2;
    return valueCandidates(f, cmd, o, current.substr(0, cut), current.substr(cut), directive);
  }
  if (cmdutil::IsFlagWord(current) || (current == "-")) {
    std::vector<std::string> seen;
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
