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

// What running a command does to data, weakest first: Read changes nothing, Write changes data
// (on the service or in the local profile), Destructive removes data or changes it beyond undoing.
enum class Effect { Read, Write, Destructive };

// "read", "write" or "destructive".
std::string_view EffectName(Effect effect);

// The effect of a catalogue method by its declared safety level ("read", "write",
// "destructive"); a method that declares none reads when its HTTP method is GET and writes
// otherwise.
Effect SafetyEffect(std::string_view safety, std::string_view httpMethod);

// Declares what cmd does to data when it runs. A runnable command that declares nothing (and no
// catalogue method, see DeclareMethod and DeclareCalls) only reads.
void DeclareEffect(Factory& f, const CLI::App* cmd, Effect effect);
// The effect DeclareEffect recorded for cmd, or nothing.
std::optional<Effect> DeclaredEffect(Factory& f, const CLI::App* cmd);

// One method of the catalogue, by its three names.
struct MethodName {
  std::string service;
  std::string resource;
  std::string method;
  bool operator==(const MethodName&) const = default;
};
// Records that cmd may call the catalogue method named so (its effect then follows the method's
// safety level); each is kept once, in declared order.
void DeclareCalls(Factory& f, const CLI::App* cmd, const MethodName& method);
std::vector<MethodName> DeclaredCalls(Factory& f, const CLI::App* cmd);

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
