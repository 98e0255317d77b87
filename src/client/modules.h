// The built-in table of business modules: the one list that the command tree, the service
// clients and the stand-in service read. The command tree reads Name and Short, the service
// clients Name, BasePath and Envelope; the other slots describe the modules to the interactive
// assistant and are carried as data.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor::client {

struct SubSkill {
  std::string SkillName;
  std::string DisplayName;
  std::vector<std::string> Aliases;
  std::string Capabilities;
  std::string Summary;
};

struct ModuleDescriptor {
  std::string Name;   // the module's command and the service's name (lower case)
  std::string Short;  // the module command's short help
  std::string Group;
  std::string DisplayName;
  std::string DataDisplayName;
  std::string ScopeDisplayName;
  std::string SkillName;
  std::vector<SubSkill> SubSkills;
  std::vector<std::string> Aliases;
  std::string RoutingRule;
  std::string Disambiguation;
  std::string FallbackRule;
  std::string BasePath;  // "" when the methods' paths are full paths under the base URL
  std::string Envelope;  // "common" for the common envelope
  std::string Capabilities;
  std::string Summary;
};

// The eight modules in table order: task, event, customer, product, label, part, warehouse, paas.
std::span<const ModuleDescriptor> Modules();

// The module named name (exactly), or nullptr.
const ModuleDescriptor* FindModule(std::string_view name);

}  // namespace qor::client
