// The built-in table of business modules. This build reads Name, BasePath and Envelope; the
// other slots describe the modules to the interactive assistant and are carried as data.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace qor::cmd::root {

struct SubSkill {
  std::string SkillName;
  std::string DisplayName;
  std::vector<std::string> Aliases;
  std::string Capabilities;
  std::string Summary;
};

struct ModuleDescriptor {
  std::string Name;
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
  std::string BasePath;
  std::string Envelope;
  std::string Capabilities;
  std::string Summary;
};

// The eight modules in table order: task, event, customer, product, label, part, warehouse, paas.
std::span<const ModuleDescriptor> Modules();

}  // namespace qor::cmd::root
