// The constructors of the top-level commands. Each command group registers its constructor in
// its own folder; the root builds the tree from this table in a fixed order.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cmdutil/factory.h"

namespace qor::cmd::root {

using CommandConstructor = std::function<CLI::App*(CLI::App& root, cmdutil::Factory& f)>;

struct CommandConstructors {
  CommandConstructor config;
  CommandConstructor auth;
  std::map<std::string, CommandConstructor> modules;  // by module name
  CommandConstructor service;
  CommandConstructor api;
  CommandConstructor version;
  CommandConstructor completion;
  CommandConstructor doctor;
  CommandConstructor help;
};

// The table, filled in src/cmd/root/constructors.cpp.
const CommandConstructors& Constructors();

}  // namespace qor::cmd::root
