// Shell completion: the `completion` command that prints a script per shell, and the hidden
// completion request the scripts call back:
//
//   qor-cli __complete <words before the cursor...> <word at the cursor>
//
// It prints one candidate per line as "value<TAB>description" (without descriptions for
// __completeNoDesc), then a last line ":<directive>" where the directive is a bit set:
// 4 = do not fall back to file names. Candidates are command names, flag names, or the values
// of the flag at the cursor (its declared values, the configuration's profiles for --profile);
// a value written into its flag's word ("--output=t") is offered with that word's start
// ("--output=table"). A flag value of no known set leaves the word to the shell's file names.
#pragma once

#include <string>
#include <vector>

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::completion {

inline constexpr const char* kCompleteCmd = "__complete";
inline constexpr const char* kCompleteNoDescCmd = "__completeNoDesc";
inline constexpr int kDirectiveNoFileComp = 4;

struct Candidate {
  std::string value;
  std::string description;
};

// The candidates for the last word of `words`, given the words before it, and the directive.
std::vector<Candidate> Complete(cmdutil::Factory& f, CLI::App& root,
                                const std::vector<std::string>& words, int& directive);

// Answers a completion request (words exclude "__complete") on f.io.out.
void RunComplete(cmdutil::Factory& f, CLI::App& root, const std::vector<std::string>& words,
                 bool descriptions);

// The scripts, for the program name given.
std::string BashScript(const std::string& name);
std::string ZshScript(const std::string& name);
std::string FishScript(const std::string& name, bool descriptions);
std::string PowerShellScript(const std::string& name);

struct CompletionOptions {
  bool NoDescriptions = false;
};

CLI::App* completionCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::completion
