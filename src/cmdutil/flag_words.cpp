/*
 * Classifies command-line words by their spelling and looks up the option they name, starting at
 * the given command and climbing through its parents, so the nearest command wins.
 */
#include "cmdutil/flag_words.h"

#include <CLI/CLI.hpp>

namespace qor::cmdutil {
namespace {

bool isLongForm(const std::string& word) {
  return word.rfind("--", 0) == 0;
}

}  // namespace

bool IsFlagWord(const std::string& a) {
  return a.size() > 1 && a[0] == '-';
}

const CLI::Option* FindFlag(const CLI::App* cmd, const std::string& word) {
  std::string name = word;
  if (auto eq = name.find('='); eq != std::string::npos) name.resize(eq);
  // The "=" part is already gone, so "-o=json" arrives as "-o", while "-ojson" is cut to it here.
  if (!isLongForm(name) && name.size() > 2) name.resize(2);  // -ovalue
  for (const CLI::App* c = cmd; c != nullptr; c = c->get_parent()) {
    for (const CLI::Option* o : c->get_options()) {
      if (o->check_name(name)) return o;
    }
  }
  return nullptr;
}

bool TakesValue(const CLI::Option* o) {
  // A flag (expected 0) takes none whatever its type size says.
  return o != nullptr && o->get_items_expected_min() > 0;
}

bool HasInlineValue(const std::string& word) {
  return word.find('=') != std::string::npos || (!isLongForm(word) && word.size() > 2);
}

}  // namespace qor::cmdutil
