// What a command declares about itself beyond its flags, for the readers of the command tree
// (the command schema, the manual pages): the catalogue method it calls, the shapes it prints
// and the values a flag accepts. Kept in the command's CommandInfo annotations, so declaring
// costs a run nothing it would not otherwise build. (No flag parser header here: each file
// that includes it adds the parser's static validators to every start.)
#pragma once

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

// Records the values that the flag of cmd named flag ("--state") accepts (the command checks
// them itself).
void AllowedValues(Factory& f, const CLI::App* cmd, std::string_view flag,
                   const std::vector<std::string>& values);
// The values recorded for the flag of cmd named flag; empty when any value of its type is
// accepted.
std::vector<std::string> DeclaredAllowedValues(Factory& f, const CLI::App* cmd,
                                               std::string_view flag);

// Records the values that completion offers for the flag of cmd named flag when the command
// takes other values too (an unknown --output word means json) or checks them where the schema
// does not show it. Only completion reads them; AllowedValues are offered as well.
void CompletionValues(Factory& f, const CLI::App* cmd, std::string_view flag,
                      const std::vector<std::string>& values);
// What completion offers for the flag: the allowed values, else the completion values; empty
// when neither was recorded.
std::vector<std::string> DeclaredCompletionValues(Factory& f, const CLI::App* cmd,
                                                  std::string_view flag);

}  // namespace qor::cmdutil
