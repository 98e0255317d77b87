// The top-level commands of the business tree, written once: their names, their short help,
// the group the root's help lists them under and their constructors, in the order the root
// adds them. The root builds a command from it only when a run reaches the command, and draws
// its own help from it without building any.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::root {

using CommandConstructor = std::function<CLI::App*(CLI::App& root, cmdutil::Factory& f)>;

// The titles of the root's command groups.
inline constexpr const char* kRecommended = "Recommended Commands";
inline constexpr const char* kAdvanced = "Advanced Commands";
inline constexpr const char* kUtility = "Utility Commands";

struct TopLevelCommand {
  std::string name;
  std::string summary;  // the short help its constructor gives it
  const char* group = kRecommended;
  bool module = false;       // a business module's command, annotated "qor.module"
  bool hidden = false;       // not listed in the root's help
  CommandConstructor build;  // empty for a module whose folder registered none (a defect)
};

// config, auth, one command per module-table record in table order (their short help is the
// module table's), service, api, version, completion, doctor and help.
const std::vector<TopLevelCommand>& TopLevelCommands();

// The constructors registered for module commands, by module name.
const std::map<std::string, CommandConstructor>& ModuleConstructors();

// The entry named name (exactly), nullptr when none is.
const TopLevelCommand* FindTopLevel(const std::string& name);

}  // namespace qor::cmd::root
