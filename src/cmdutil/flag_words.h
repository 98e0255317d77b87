// Flag words on a command line ("--name", "--name=value", "-o", "-ovalue") read against the
// command tree without parsing it: what the lookup of the named command, the reported arguments
// and completion need to know about a word before the parser runs.
#pragma once

#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmdutil {

// Whether a is a flag word: "-" and at least one more character ("--" included).
bool IsFlagWord(const std::string& a);

// The option a flag word names on cmd or one of its parents: the name before any "=", and of
// a short form its first letter only ("-ojson" names -o). nullptr when none has that name.
const CLI::Option* FindFlag(const CLI::App* cmd, const std::string& word);

// Whether o is an option that takes a value; false for nullptr.
bool TakesValue(const CLI::Option* o);

// Whether a flag word carries its value: "--name=value" (also "--name="), "-o=value" or
// "-ovalue"; otherwise a flag that takes a value reads the next word.
bool HasInlineValue(const std::string& word);

}  // namespace qor::cmdutil
