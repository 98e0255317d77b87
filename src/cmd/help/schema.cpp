// The command schema document, one shape for the root and for any command:
//
//   {
//     "schemaVersion": 1,
//     "program": "qor-cli",
//     "version": "<build version>",
//     "command": <command>
//   }
//
// <command>:
//   "path"            "qor-cli task search": the words that name it, the program's first
//   "name"            its own word
//   "short"           one-line help
//   "long"            the longer help shown at the top of its --help ("" when it has none)
//   "group"           the heading its parent's help lists it under ("" for none)
//   "hidden"          left out of help and completion
//   "runnable"        it has an action; false for a group that only holds commands
//   "args"            positional arguments, [{"name", "required", "repeated"}], from its usage
//   "exactArgs"       the exact number of positional arguments it checks, or null
//   "flags"           its own flags in the order they were added, [<flag>]
//   "inheritedFlags"  flags of its parents that apply to it too, as "--name"
//   "effect"          what running it does to data: "read" (changes nothing), "write" (changes
//                     data on the service or in the local profile) or "destructive" (removes
//                     data or changes it beyond undoing); null for a group without an action.
//                     Declared by the command, or that of the catalogue method it calls; a
//                     command that declares nothing cannot call a method that writes
//   "writes"          "effect" is "write" or "destructive"; null for a group without an action
//   "safety"          the declared safety level of its catalogue method, or null
//   "confirmFlags"    the confirmation flags it declares: "--confirm-write", "--yes",
//                     "--dry-run", in that order, those it has
//   "method"          the catalogue method it calls when that is fixed, or null:
//                     {"service", "resource", "method", "httpMethod", "path"}
//   "outputs"         the shapes it prints: "raw" (the answer's data as the service sent it),
//                     "Result" (a formatted list: page, columns, rows), "DetailResult" (a
//                     formatted record: columns, row); [] when it declares none
//   "commands"        its child commands, [<command>], in the order they were added
//
// <flag>:
//   "name"       the long name without dashes
//   "shorthand"  the one-letter name without the dash, or null
//   "type"       "bool", "string", "int", "duration", "strings" (a list, also split at
//                commas), "stringArray" (a list, values kept whole)
//   "default"    the default value in the flag's type (a list for list types), or null
//   "required"   the parser requires it
//   "hidden"     left out of help and completion
//   "secret"     its value is a secret, shown masked wherever the program reports it
//   "help"       one-line help
//   "allowed"    the values the command accepts, or null when it accepts any of its type
#include "cmd/help/schema.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <string>

#include "buildinfo/buildinfo.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "kit/effect.h"

namespace qor::cmd::help {
namespace {

namespace json = boost::json;

const cmdutil::FlagInfo* flagInfo(const cmdutil::Factory& f, const CLI::Option* opt) {
  auto it = f.flags.find(opt);
  return it == f.flags.end() ? nullptr : &it->second;
}

json::value defaultValue(const std::string& type, const std::string& text) {
  if (type == "bool") return text == "true";
  if (text.empty()) return nullptr;
  if (type == "int") {
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec == std::errc() && end == text.data() + text.size()) return n;
    return json::string(text);
  }
  if (type == "strings" && text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    json::array items;
    std::string_view inner(text.data() + 1, text.size() - 2);
    while (!inner.empty()) {
      auto comma = inner.find(',');
      items.emplace_back(json::string(inner.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      inner.remove_prefix(comma + 1);
    }
    return items;
  }
  return json::string(text);
}

json::object flagNode(cmdutil::Factory& f, const CLI::App* cmd, const CLI::Option* opt,
                      bool isHelp) {
  const cmdutil::FlagInfo* info = flagInfo(f, opt);
  std::string type = info != nullptr && !info->typeName.empty() ? info->typeName : "bool";
  json::object o;
  o["name"] = opt->get_lnames().front();
  if (opt->get_snames().empty()) {
    o["shorthand"] = nullptr;
  } else {
    o["shorthand"] = opt->get_snames().front();
  }
  o["type"] = type;
  o["default"] = defaultValue(type, info != nullptr ? info->defaultText : "");
  o["required"] = opt->get_required();
  o["hidden"] = !isHelp && (info != nullptr ? info->hidden : opt->get_group().empty());
  o["secret"] = info != nullptr && info->secret;
  o["help"] = opt->get_description();
  std::vector<std::string> values =
      cmdutil::DeclaredAllowedValues(f, cmd, "--" + opt->get_lnames().front());
  if (!values.empty()) {
    json::array allowed;
    for (const std::string& v : values)
      allowed.emplace_back(json::string(v));
    o["allowed"] = std::move(allowed);
  } else {
    o["allowed"] = nullptr;
  }
  return o;
}

// The flags of cmd itself, in the order added, --help last.
std::vector<const CLI::Option*> ownFlags(const CLI::App* cmd) {
  std::vector<const CLI::Option*> out;
  for (const CLI::Option* opt : cmd->get_options()) {
    if (!opt->get_lnames().empty()) out.push_back(opt);
  }
  std::stable_partition(out.begin(), out.end(),
                        [cmd](const CLI::Option* o) { return o != cmd->get_help_ptr(); });
  return out;
}

// "<service> [token] ITEM..." into its arguments.
json::array argsNode(const std::string& use) {
  json::array out;
  std::size_t i = 0;
  while (i < use.size()) {
    while (i < use.size() && use[i] == ' ')
      ++i;
    std::size_t j = use.find(' ', i);
    if (j == std::string::npos) j = use.size();
    std::string word = use.substr(i, j - i);
    i = j;
    if (word.empty()) continue;
    bool repeated = word.ends_with("...");
    if (repeated) word.resize(word.size() - 3);
    bool optional = word.size() >= 2 && word.front() == '[' && word.back() == ']';
    if (optional || (word.size() >= 2 && word.front() == '<' && word.back() == '>')) {
      word = word.substr(1, word.size() - 2);
    }
    out.emplace_back(json::object{{"name", word}, {"required", !optional}, {"repeated", repeated}});
  }
  return out;
}

}  // namespace

json::object CommandNode(cmdutil::Factory& f, CLI::App* cmd) {
  cmdutil::EnsureChildren(f, cmd);
  const cmdutil::CommandInfo& info = cmdutil::Info(f, cmd);
  json::object o;
  o["path"] = cmdutil::CommandPath(cmd);
  o["name"] = cmd->get_name();
  o["short"] = cmd->get_description();
  o["long"] = info.longHelp;
  o["group"] = info.group;
  o["hidden"] = info.hidden;
  o["runnable"] = static_cast<bool>(info.run);
  o["args"] = argsNode(info.use);
  if (info.exactArgs) {
    o["exactArgs"] = *info.exactArgs;
  } else {
    o["exactArgs"] = nullptr;
  }

  json::array flags;
  std::vector<std::string> own;
  json::array confirm;
  for (const CLI::Option* opt : ownFlags(cmd)) {
    flags.emplace_back(flagNode(f, cmd, opt, opt == cmd->get_help_ptr()));
    own.push_back(opt->get_lnames().front());
  }
  for (const char* name : {"confirm-write", "yes", "dry-run"}) {
    if (std::find(own.begin(), own.end(), name) != own.end())
      confirm.emplace_back(json::string(std::string("--") + name));
  }
  o["flags"] = std::move(flags);

  json::array inherited;
  std::vector<std::string> seen = own;
  for (const CLI::App* p = cmd->get_parent(); p != nullptr; p = p->get_parent()) {
    for (const CLI::Option* opt : ownFlags(p)) {
      const cmdutil::FlagInfo* fi = flagInfo(f, opt);
      if (opt == p->get_help_ptr() || (fi != nullptr && fi->local)) continue;
      const std::string& name = opt->get_lnames().front();
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
      seen.push_back(name);
      inherited.emplace_back(json::string("--" + name));
    }
  }
  o["inheritedFlags"] = std::move(inherited);

  const std::optional<cmdutil::CatalogueMethod> method = cmdutil::DeclaredMethod(f, cmd);
  if (auto effect = kit::CommandEffect(f, cmd)) {
    o["effect"] = cmdutil::EffectName(*effect);
    o["writes"] = *effect != cmdutil::Effect::Read;
  } else {
    o["effect"] = nullptr;
    o["writes"] = nullptr;
  }
  if (method && !method->safety.empty()) {
    o["safety"] = method->safety;
  } else {
    o["safety"] = nullptr;
  }
  o["confirmFlags"] = std::move(confirm);
  if (method) {
    o["method"] = json::object{{"service", method->service},
                               {"resource", method->resource},
                               {"method", method->method},
                               {"httpMethod", method->httpMethod},
                               {"path", method->path}};
  } else {
    o["method"] = nullptr;
  }
  json::array outputs;
  for (const std::string& s : cmdutil::DeclaredOutputs(f, cmd))
    outputs.emplace_back(json::string(s));
  o["outputs"] = std::move(outputs);

  json::array children;
  for (CLI::App* sub : cmd->get_subcommands([](CLI::App*) { return true; }))
    children.emplace_back(CommandNode(f, sub));
  o["commands"] = std::move(children);
  return o;
}

json::object BuildSchema(cmdutil::Factory& f, CLI::App* cmd) {
  const CLI::App* root = cmd;
  while (root->get_parent() != nullptr)
    root = root->get_parent();
  json::object doc;
  doc["schemaVersion"] = kSchemaVersion;
  doc["program"] = root->get_name();
  doc["version"] = buildinfo::Current().Version;
  doc["command"] = CommandNode(f, cmd);
  return doc;
}

}  // namespace qor::cmd::help
