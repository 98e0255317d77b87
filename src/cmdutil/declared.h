// What a command declares about itself beyond its flags, for the readers of the command tree
// (the command schema, the manual pages): the catalogue method it calls, the shapes it prints
// and the values a flag accepts. Kept in the command's CommandInfo annotations, so declaring
// costs a run nothing it would not otherwise build.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmdutil/factory.h"

namespace qor::cmdutil {

// The catalogue method a command calls, when it calls one fixed method.
struct CatalogueMethod {
  std::string service;
  std::string resource;
  std::string method;
  std::string httpMethod;  // as declared
  std::string path;        // as declared, parameters unfilled
  std::string safety;      // the declared safety level ("read", "write", "destructive")
};

void DeclareMethod(Factory& f, const CLI::App* cmd, const CatalogueMethod& method);
// The method DeclareMethod recorded for cmd, or nothing.
std::optional<CatalogueMethod> DeclaredMethod(Factory& f, const CLI::App* cmd);

// Records that cmd can print shape: "raw" (the answer's data as it came), "Result" (a formatted
// list) or "DetailResult" (a formatted record). Each shape is kept once, in declared order.
void DeclareOutput(Factory& f, const CLI::App* cmd, std::string_view shape);
std::vector<std::string> DeclaredOutputs(Factory& f, const CLI::App* cmd);

// Records the values that opt, a flag of cmd, accepts (the command checks them itself).
// Returns opt.
CLI::Option* AllowedValues(Factory& f, const CLI::App* cmd, CLI::Option* opt,
                           const std::vector<std::string>& values);
// The values recorded for opt on cmd; empty when any value of its type is accepted.
std::vector<std::string> DeclaredAllowedValues(Factory& f, const CLI::App* cmd,
                                               const CLI::Option* opt);

}  // namespace qor::cmdutil
